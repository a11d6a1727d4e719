/*
 * Checks whether a text is one JSON document by a recursive descent over a string_view with a
 * single cursor, pos_. IsDocument builds a reader, lets value() consume one value, then requires
 * that only white space follows it. value() dispatches on the first character; objects and arrays
 * go through sequence() with a member lambda that calls back into value(), and take() skips white
 * space before each structural character.
 */
#pragma once
// Whether a text is well-formed JSON, for the tests of --json: a small strict reader (no
// extensions, no trailing commas) that only answers yes or no.

#include <cctype>
#include <string_view>

namespace ostrel::cli::testing {

class JsonCheck {
public:
    // One document, then only white space.
    static bool IsDocument(std::string_view text) {
        JsonCheck check(text);
        // The order matters: value() runs first so that atEnd() starts where it stopped, and "{}
        // {}" fails here because text remains after the first value.
        return check.value() && check.atEnd();
    }

private:
    explicit JsonCheck(std::string_view text) : text_(text) {}

    void skipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\t' || text_[pos_] == '\r'))
            ++pos_;
    }
    bool atEnd() {
        skipSpace();
        return pos_ == text_.size();
    }
    bool take(char c) {
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool word(std::string_view w) {
        // substr stops at the end of the text, so "tru" compares a shorter view and fails without
        // reading past the text.
        if (text_.substr(pos_, w.size()) != w) return false;
        pos_ += w.size();
        return true;
    }
    bool string() {
        if (!take('"')) return false;
        while (pos_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[pos_++]);
            if (c == '"') return true;
            // A raw tab or newline inside quotes is refused; only its escaped form passes.
            if (c < 0x20) return false;
            if (c != '\\') continue;
            if (pos_ >= text_.size()) return false;
            const char escaped = text_[pos_++];
            if (escaped == 'u') {
                for (int i = 0; i < 4; ++i)
                    if (pos_ >= text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[pos_++]))) return false;
            } else if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos) {
                return false;
            }
        }
        return false;
    }
    bool digits() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        return pos_ > start;
    }
    bool number() {
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        if (!digits()) return false;
        // A dot must be followed by a digit, so "1." is refused.
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!digits()) return false;
        }
        return true;
    }
    template <typename Member>
    bool sequence(char close, Member member) {
        // An immediate close gives an empty container; otherwise a trailing comma fails because
        // the next member() meets the close, e.g. for {"a":1,} string() finds } instead of a
        // quote.
        if (take(close)) return true;
        do {
            if (!member()) return false;
        } while (take(','));
        return take(close);
    }
    bool value() {
        skipSpace();
        if (pos_ >= text_.size()) return false;
        switch (text_[pos_]) {
            case '{':
                ++pos_;
                return sequence('}', [this] { return string() && take(':') && value(); });
            case '[':
                ++pos_;
                return sequence(']', [this] { return value(); });
            case '"': return string();
            case 't': return word("true");
            case 'f': return word("false");
            case 'n': return word("null");
            default: return number();
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace ostrel::cli::testing

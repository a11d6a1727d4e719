/*
 * Tests ParseCommandLine on argument lists built by Words from one space-separated string. Each
 * test parses a line, then checks either the fields of the resulting request or that the error
 * text contains an expected phrase. The cases cover both spellings of an option (separate value or
 * after '='), options placed anywhere among the operands, the '--' end of options, repeated
 * --port, the help and version forms, and usage errors that must be reported instead of parsed.
 * Only the parser runs here; no command is carried out.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

using namespace ostrel::cli;

namespace {

// Splits on single spaces only, with no quoting. Appending one space to the line makes the loop
// push the last word, so no check is needed after it. Runs of spaces give no empty words, so
// Words("") and Words("   ") are both empty. For example, "set  KEYTM=3" gives {"set", "KEYTM=3"}.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// -o with a separate value fills output, and --port=/dev/pts/3 fills port just as a separate value
// does. Options may come before, between or after the command's operands.
TEST(CommandLine, OptionsInEitherSpellingAndPosition) {
    const ParsedCommandLine p = ParseCommandLine(Words("read -o out.tkconf --port=/dev/pts/3 -q"));
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.request.command, "read");
    EXPECT_EQ(p.request.output, "out.tkconf");
    EXPECT_EQ(p.request.port, "/dev/pts/3");
    EXPECT_TRUE(p.request.quiet);

    // Here --port takes its value as the next word, unlike the '=' form above. Flags with no
    // value, such as --yes, do not consume the following word.
    const ParsedCommandLine u = ParseCommandLine(Words("update --yes --images /x --ignore-hw-version --port P"));
    ASSERT_EQ(u.error, "");
    EXPECT_TRUE(u.request.yes && u.request.ignoreHwVersion);
    EXPECT_EQ(u.request.images, "/x");

    const ParsedCommandLine s = ParseCommandLine(Words("set KEYTM=3 --no-save APNN1=a=b"));
    ASSERT_EQ(s.error, "");
    EXPECT_TRUE(s.request.noSave);
    // The operand "APNN1=a=b" is kept whole, both '=' included. --no-save between the operands is
    // taken out of the list, and the operands keep their order.
    EXPECT_EQ(s.request.operands, (std::vector<std::string>{"KEYTM=3", "APNN1=a=b"}));
    // After "--" everything is an operand, even what looks like an option.
    EXPECT_EQ(ParseCommandLine(Words("set -- --weird=1")).request.operands, std::vector<std::string>{"--weird=1"});
}

// Each repeated --port is collected into ports in the order given, while port holds the first. The
// FILE operand between the two --port options does not end option parsing.
TEST(CommandLine, ManyButtonsAndTheStation) {
    const ParsedCommandLine w = ParseCommandLine(Words("write --port A f.tkconf --port B --verify"));
    ASSERT_EQ(w.error, "");
    EXPECT_EQ(w.request.ports, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(w.request.port, "A");
    EXPECT_TRUE(ParseCommandLine(Words("info --all")).request.all);

    const ParsedCommandLine u = ParseCommandLine(Words("update --all --if-newer --restore --yes"));
    ASSERT_EQ(u.error, "");
    // --restore on its own leaves noBackup false. The combination of --restore with --no-backup is
    // a usage error, checked in UsageErrors.
    EXPECT_TRUE(u.request.ifNewer && u.request.restore && !u.request.noBackup);

    // For station, --write and --update take values, so "f.txt" and "/img" fill writeFile and
    // images and are not operands. --verify stays a flag.
    const ParsedCommandLine st = ParseCommandLine(Words("station --write f.txt --verify --update /img --report r.csv"));
    ASSERT_EQ(st.error, "");
    EXPECT_EQ(st.request.writeFile, "f.txt");
    EXPECT_EQ(st.request.images, "/img");
    EXPECT_EQ(st.request.report, "r.csv");
    EXPECT_TRUE(st.request.verify);
}

// --help and --version need no command. "write --help" parses without error even though write
// otherwise needs a FILE, as the "write" case in UsageErrors shows.
TEST(CommandLine, HelpAndVersion) {
    EXPECT_TRUE(ParseCommandLine(Words("--help")).request.help);
    EXPECT_TRUE(ParseCommandLine(Words("--version")).request.version);
    const ParsedCommandLine h = ParseCommandLine(Words("write --help"));
    EXPECT_EQ(h.error, "");
    EXPECT_TRUE(h.request.help);
    EXPECT_EQ(h.request.command, "write");  // no FILE needed for the help

    // The short spellings and "help COMMAND".
    EXPECT_TRUE(ParseCommandLine(Words("-V")).request.version);
    const ParsedCommandLine p = ParseCommandLine(Words("info -p /dev/ttyACM1"));
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.request.port, "/dev/ttyACM1");
    // "help COMMAND" sets help and command just as "COMMAND --help" does. An option after the
    // command name is still accepted without error.
    for (const char* line : {"help write", "help write --port x"}) {
        const ParsedCommandLine hw = ParseCommandLine(Words(line));
        EXPECT_EQ(hw.error, "") << line;
        EXPECT_TRUE(hw.request.help) << line;
        EXPECT_EQ(hw.request.command, "write") << line;
    }
    // A bare "help" is no error and names no command, so command stays empty.
    const ParsedCommandLine bare = ParseCommandLine(Words("help"));
    EXPECT_EQ(bare.error, "");
    EXPECT_TRUE(bare.request.help);
    EXPECT_EQ(bare.request.command, "");
    // help takes exactly one known command name: an unknown name and a second name are both
    // errors.
    EXPECT_NE(ParseCommandLine(Words("help frobnicate")).error.find("unknown command"), std::string::npos);
    EXPECT_NE(ParseCommandLine(Words("help read write")).error.find("one command"), std::string::npos);
}

// Each case is checked by substring, so the expected text need only be part of the message. A
// failing case prints its line and the whole error, and the loop goes on, so one bad case does not
// hide the others. The cases cover options a command does not take, missing or empty option
// values, too few or too many operands, and combinations that conflict.
TEST(CommandLine, UsageErrors) {
    struct Case {
        const char* line;
        const char* error;  // part of the message
    };
    // "read --verify=1" gets the same refusal as "read --verify": the option is refused by name
    // whether or not it carries a value. "--port x" with no command is reported as needing a
    // command, and "--port=" with an empty value gets a different message from "--port" with no
    // value at all.
    for (const Case& c : {Case{"", "no command"}, Case{"frobnicate", "unknown command"},
                          Case{"read --verify", "read does not take --verify"}, Case{"list --port x", "does not take"},
                          Case{"read --port", "--port needs a value"}, Case{"read --port=", "--port: the value is empty"},
                          Case{"write", "too few"}, Case{"write a b", "write: unexpected argument 'b'"}, Case{"get", "too few"},
                          Case{"info extra", "info: unexpected argument 'extra'"}, Case{"conf show", "too few"},
                          Case{"read --verify=1", "read does not take --verify"}, Case{"--port x", "needs a command"},
                          Case{"info --version", "does not take --version"},
                          Case{"get --port A --port B MODE", "get takes one --port"},
                          Case{"get --all MODE", "get does not take --all"},
                          Case{"info --all --port A", "--all and --port do not go together"},
                          Case{"update --restore --no-backup", "--restore needs the backup"},
                          Case{"station --verify", "station needs --write"},
                          Case{"station --write f --port A", "station does not take --port"},
                          Case{"station --write", "--write needs a value"}}) {
        // Each line is parsed afresh; only error is looked at, and the rest of the request is
        // ignored.
        const ParsedCommandLine p = ParseCommandLine(Words(c.line));
        EXPECT_NE(p.error.find(c.error), std::string::npos) << "\"" << c.line << "\" gave \"" << p.error << "\"";
    }
}

}  // namespace

#pragma once
// The application speaks a language while the guard lives (tests of both languages in one process).

#include "i18n/UiLanguage.h"

#include <QCoreApplication>

#include <memory>

namespace ostrel::testing {

class SpokenLanguage {
public:
    explicit SpokenLanguage(UiLanguage language) : translator_(LoadUiTranslation(language))
    {
        if (translator_)
            QCoreApplication::installTranslator(translator_.get());
    }
    ~SpokenLanguage()
    {
        if (translator_)
            QCoreApplication::removeTranslator(translator_.get());
    }
    SpokenLanguage(const SpokenLanguage&) = delete;
    SpokenLanguage& operator=(const SpokenLanguage&) = delete;
    bool loaded() const { return translator_ != nullptr; }

private:
    std::unique_ptr<QTranslator> translator_;
};

}  // namespace ostrel::testing

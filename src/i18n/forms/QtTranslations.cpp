/*
 * Keeps Qt's own German texts in step with the program's language by adding or removing one
 * translator that is built once for the whole run. The return value tells the caller whether Qt
 * now speaks the requested language.
 */
#include "i18n/forms/QtTranslations.h"

#include "i18n/Translator.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool ApplyQtTranslations(int language)
{
    // One translator for the whole run; it lives as long as the application object.
    static QTranslator* german = nullptr;
    // Tracks whether the translator is currently installed, so it is never installed twice and
    // only removed when it is actually installed.
    static bool installed = false;
    // Any language other than German removes the catalogue. Only English counts as success here,
    // so an unknown language number returns false.
    if (language != kGerman) {
        if (german && installed)
            QCoreApplication::removeTranslator(german);
        installed = false;
        return language == kEnglish;
    }
    // The catalogue is loaded on the first German request only. If loading fails, the translator
    // is deleted and the pointer reset, so a later German request tries again.
    if (!german) {
        german = new QTranslator(QCoreApplication::instance());
        if (!german->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete german;
            german = nullptr;
            return false;
        }
    }
    // installTranslator reports whether the translator was added, and that result becomes the
    // installed state.
    if (!installed)
        installed = QCoreApplication::installTranslator(german);
    return installed;
}

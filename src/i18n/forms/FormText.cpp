/*
 * Translates a key into the language chosen in the application settings, then fills its
 * placeholders with the given values.
 */
#include "i18n/forms/FormText.h"

#include "settings/forms/ApplicationSettings.h"
#include "i18n/Translator.h"
#include "platform/KorvathError.h"

QString Tr(const char* key, const std::vector<std::string>& values)
{
    return QString::fromStdString(FillPlaceholders(TranslateText(key, Settings.application.language), values));
}

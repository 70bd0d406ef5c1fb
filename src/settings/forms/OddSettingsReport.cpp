/*
 * Builds the note for error reports that lists each setting lying outside the settings dialog's
 * ranges.
 */
#include "settings/forms/OddSettingsReport.h"

#include "settings/SettingsChecks.h"
#include "settings/forms/ApplicationSettings.h"
#include "platform/KorvathError.h"
#include "platform/forms/ErrorReport.h"

std::string OddSettingsNote()
{
    std::string note;
    for (const tSettingProblem& problem : OutOfRangeSettings(Settings)) {
        // Puts CR LF only between lines, so the note never starts or ends with a line break.
        if (!note.empty())
            note += "\r\n";
        note += FillPlaceholders(TranslateMessage("The setting %s=%s lies_outside %s, the range of_the settings_dialog"),
                                 {problem.name, problem.value, problem.range});
    }
    return note;
}

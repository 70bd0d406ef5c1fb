#pragma once
// The program's general error report: an exception that escapes an event handler or a command is
// shown to the user in a message box with its text, and the program goes on. It never aborts.

#include <QApplication>

#include <exception>
#include <string>
#include <string_view>

// Shows the error through the UI service. A KorvathError's key is translated first and filled
// afterwards, so its values (file names, numbers) are never translated.
void ReportError(const std::exception& error, QWidget* parent = nullptr);
// The text ReportError shows: the error's own, and beneath it the notes, when there are any.
std::string ErrorText(const std::exception& error);

// What may explain any failure, added beneath every reported error when not empty: the program names
// settings values outside the settings dialog's ranges this way (see OddSettingsReport.h).
using ErrorNotes = std::string (*)();
void SetErrorNotes(ErrorNotes notes);

// How key texts become the shown text; the main window installs the word translator in the current
// language. Without one, underscores become blanks.
using MessageTranslator = std::string (*)(std::string_view keyText);
void SetMessageTranslator(MessageTranslator translator);
std::string TranslateMessage(std::string_view keyText);

// The application object: catches what escapes any event handler and reports it.
class KorvathApplication : public QApplication {
public:
    KorvathApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

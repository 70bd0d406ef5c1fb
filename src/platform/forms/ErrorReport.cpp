/*
 * Turns exceptions into the text shown to the user and shows it. A KorvathError is translated by
 * key and then filled, an allocation failure gets a fixed key, and anything else gives its what()
 * text, followed by the installed notes. The translator and the notes are swapped in through
 * process-wide function pointers, and the application object sends every exception that escapes
 * event delivery here.
 */
#include "platform/forms/ErrorReport.h"

#include "platform/KorvathError.h"
#include "platform/forms/UiService.h"

namespace {

std::string UnderscoresToBlanks(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == '_')
            c = ' ';
    return out;
}

MessageTranslator& CurrentTranslator()
{
    // The default translator, also put back when null is installed, so TranslateMessage always has
    // a function to call: "Out_of_resources" becomes "Out of resources".
    static MessageTranslator translator = &UnderscoresToBlanks;
    return translator;
}

} // namespace

void SetMessageTranslator(MessageTranslator translator)
{
    CurrentTranslator() = translator ? translator : &UnderscoresToBlanks;
}

std::string TranslateMessage(std::string_view keyText)
{
    return CurrentTranslator()(keyText);
}

namespace {

ErrorNotes& CurrentNotes()
{
    static ErrorNotes notes = nullptr;
    return notes;
}

std::string OwnText(const std::exception& error)
{
    // The key is translated before FillPlaceholders runs, so the filled-in values never pass
    // through the translator.
    if (const auto* korvath = dynamic_cast<const KorvathError*>(&error))
        return FillPlaceholders(TranslateMessage(korvath->key()), korvath->args());
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return TranslateMessage("Out_of_resources");
    return error.what();
}

} // namespace

void SetErrorNotes(ErrorNotes notes)
{
    CurrentNotes() = notes;
}

std::string ErrorText(const std::exception& error)
{
    std::string text = OwnText(error);
    if (const ErrorNotes notes = CurrentNotes())
        if (const std::string note = notes(); !note.empty())
            text += "\r\n" + note;
    return text;
}

void ReportError(const std::exception& error, QWidget* parent)
{
    Ui().ShowMessage(parent, QString::fromStdString(ErrorText(error)));
}

KorvathApplication::KorvathApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool KorvathApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        // The report goes to the active window, which may be null; returning false afterwards
        // tells Qt the event was not handled.
        ReportError(error, QApplication::activeWindow());
    } catch (...) {
        // A throw of any non-standard type gets the generic "Error" key.
        ReportError(KorvathError("Error"), QApplication::activeWindow());
    }
    return false;
}

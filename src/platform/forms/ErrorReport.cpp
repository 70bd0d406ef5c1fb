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

void ReportError(const std::exception& error, QWidget* parent)
{
    std::string text;
    if (const auto* korvath = dynamic_cast<const KorvathError*>(&error))
        text = FillPlaceholders(TranslateMessage(korvath->key()), korvath->args());
    else if (dynamic_cast<const std::bad_alloc*>(&error))
        text = TranslateMessage("Out_of_resources");
    else
        text = error.what();
    Ui().ShowMessage(parent, QString::fromStdString(text));
}

KorvathApplication::KorvathApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool KorvathApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ReportError(error, QApplication::activeWindow());
    } catch (...) {
        ReportError(KorvathError("Error"), QApplication::activeWindow());
    }
    return false;
}

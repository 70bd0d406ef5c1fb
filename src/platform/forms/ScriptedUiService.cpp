/*
 * Each question is logged to asked_ and then takes its answer from the front of the queue through
 * Next.
 */
#include "platform/forms/ScriptedUiService.h"

template <class T>
std::optional<T> ScriptedUiService::Next()
{
    // An empty queue or an answer of the wrong kind counts as unanswered and leaves the queue
    // untouched, so a later question of the matching kind can still take that answer.
    if (answers_.empty() || !std::holds_alternative<T>(answers_.front())) {
        ++unanswered_;
        return std::nullopt;
    }
    T value = std::get<T>(answers_.front());
    answers_.pop_front();
    return value;
}

void ScriptedUiService::ShowMessage(QWidget*, const QString& text)
{
    asked_ << QStringLiteral("message: ") + text;
}

bool ScriptedUiService::Confirm(QWidget*, const QString& text)
{
    asked_ << QStringLiteral("confirm: ") + text;
    // A missing answer means "no".
    return Next<bool>().value_or(false);
}

std::optional<tOpenFileAnswer> ScriptedUiService::OpenFile(QWidget*, const tOpenFileRequest& request)
{
    asked_ << QStringLiteral("open: ") + request.title;
    // The request is recorded even when no answer follows, so the test can still check what was
    // asked for.
    lastOpen_ = request;
    const auto path = Next<QString>();
    if (!path)
        return std::nullopt;
    // The filter index is echoed from the request, as if the user had kept the preselected filter.
    return tOpenFileAnswer{*path, request.filterIndex};
}

std::optional<QString> ScriptedUiService::SelectFolder(QWidget*, const QString& title, const QString& start)
{
    asked_ << QStringLiteral("folder: ") + title;
    lastFolderStart_ = start;
    return Next<QString>();
}

std::optional<QColor> ScriptedUiService::SelectColor(QWidget*, const QColor&)
{
    asked_ << QStringLiteral("color");
    return Next<QColor>();
}

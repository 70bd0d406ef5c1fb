#pragma once
// A UI service for tests: answers questions from a queue and records every question asked, so a
// test can drive a form through its modal questions without a dialog ever blocking. A question
// with no scripted answer is recorded and answered "no"/"cancel".

#include "platform/forms/UiService.h"

#include <QStringList>

#include <deque>
#include <variant>

class ScriptedUiService final : public UiService {
public:
    using Answer = std::variant<bool, QString, QColor>; // Confirm: bool; file or folder: path; colour

    void Push(Answer answer) { answers_.push_back(std::move(answer)); }
    // Every question in order, as "message: ...", "confirm: ...", "open: <title>", "folder: <title>", "color".
    const QStringList& asked() const { return asked_; }
    int unansweredCount() const { return unanswered_; }

    void ShowMessage(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& text) override;
    std::optional<tOpenFileAnswer> OpenFile(QWidget* parent, const tOpenFileRequest& request) override;
    std::optional<QString> SelectFolder(QWidget* parent, const QString& title, const QString& start) override;
    std::optional<QColor> SelectColor(QWidget* parent, const QColor& initial) override;

    // The last open-file request, to check filters and start folder.
    const tOpenFileRequest& lastOpenRequest() const { return lastOpen_; }
    const QString& lastFolderStart() const { return lastFolderStart_; }

private:
    template <class T>
    std::optional<T> Next();

    std::deque<Answer> answers_;
    QStringList asked_;
    int unanswered_ = 0;
    tOpenFileRequest lastOpen_;
    QString lastFolderStart_;
};

#pragma once
// The selection dialog: one numbered button per entry and a break button. Digit keys pick entries
// directly; Esc and 0 break. It cannot be closed without an answer.

#include <QDialog>
#include <QPoint>
#include <QStringList>

#include <cstdint>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;

class TfSelection : public QDialog {
    Q_OBJECT
public:
    explicit TfSelection(QWidget* parent = nullptr);

    // Builds the dialog for the texts (already translated by the caller). preselected is the entry
    // whose button gets the focus, 0 for the break button; centre.x() <= 0 keeps the default placement.
    void Prepare(const QString& title, const QString& statement, const QStringList& entries,
                 int preselected, QPoint centre, int fontSize);

    uint8_t answer() const { return answer_; }
    QPushButton* entryButton(int entry) const; // 1-based; nullptr outside the entries
    QPushButton* breakButton() const { return breakButton_; }
    QFrame* statementPanel() const { return statementPanel_; }
    QLabel* statementLabel() const { return statementLabel_; }

    void reject() override; // Esc: the break button's answer

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Answer(int value);

    QFrame* statementPanel_;
    QLabel* statementLabel_;
    QFrame* buttonsPanel_;
    std::vector<QPushButton*> entryButtons_;
    QPushButton* breakButton_;
    uint8_t answer_ = 0;
    bool mayClose_ = true;
};

// Returns the chosen entry (1..n) or 0 for break; an empty list answers 0 without a window.
// Without a parent the dialog centres on the active window.
uint8_t ShowSelection(const QString& title, const QString& statement, const QStringList& entries,
                      int preselected, QPoint centre, int fontSize, QWidget* parent = nullptr);

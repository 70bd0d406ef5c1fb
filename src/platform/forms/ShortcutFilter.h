#pragma once
// An application-wide key hook: while armed, the keys it knows run their command and go no further;
// every other key passes on as usual. The owner arms it while its window is active and no window
// opened from it is showing.

#include <QObject>

#include <functional>
#include <map>

class ShortcutFilter : public QObject {
    Q_OBJECT
public:
    explicit ShortcutFilter(QObject* parent = nullptr);
    ~ShortcutFilter() override;

    // The command runs from the event loop right after the key, not inside the key event, so a
    // modal window it opens does not nest inside the hook.
    void SetCommand(int key, std::function<void()> command);
    void Arm() { armed_ = true; }
    void Disarm() { armed_ = false; }
    bool IsArmed() const { return armed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::map<int, std::function<void()>> commands_;
    bool armed_ = false;
};

/*
 * Walks a window's object tree in ownership order and flattens it into a list of controls, where
 * each control's position is its control index. Collect and CollectWidget call each other to build
 * that list. SlotsOf then turns each control into numbered getter and setter pairs, and
 * TranslateSlot looks up or records the English text in the cache and writes the translation back.
 * The order in which Collect visits children is part of every cache key, so changing the traversal
 * shifts indices and mixes up cached texts.
 */
#include "i18n/forms/WindowTranslator.h"

#include "i18n/TranslationCache.h"
#include "i18n/Translator.h"
#include "platform/forms/ControlTags.h"
#include "platform/forms/LabeledEdit.h"
#include "platform/forms/RadioGroup.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <vector>

namespace {

// A text that a control exposes. part tells apart several texts of one control (0 caption, 1 hint,
// k + 1 for radio items, k for list columns). get and set read and write the text through the live
// widget on each call.
struct TextSlot {
    int part;
    std::function<QString()> get;
    std::function<void(const QString&)> set;
};

// One owned control: a widget or a menu action, and for a tab page the tab widget that holds it.
struct OwnedControl {
    QObject* object;
    QTabWidget* tabs = nullptr;
};

bool IsQtInternal(const QObject* object)
{
    // Objects that Qt creates internally carry names starting with qt_. Skipping them keeps them
    // untranslated and stops them from shifting the indices of the window's own controls.
    return object->objectName().startsWith(QLatin1String("qt_"));
}

// Controls whose children are their own business (and may appear lazily, like a combo box's popup).
bool IsLeaf(const QWidget* w)
{
    // A leaf's own texts are still read by SlotsOf, but its children are never walked. Children
    // created later, such as a combo box's popup, therefore cannot change how many controls are
    // counted.
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w)
        || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w)
        || qobject_cast<const QTabBar*>(w) || qobject_cast<const QProgressBar*>(w)
        || qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const RadioGroup*>(w)
        || qobject_cast<const LabeledEdit*>(w);
}

void Collect(QObject* parent, std::vector<OwnedControl>& out);

void CollectWidget(QWidget* w, std::vector<OwnedControl>& out)
{
    // Every widget is recorded before its children, so a container's index always comes before
    // those of its contents.
    out.push_back({w});
    // A tab widget contributes only its pages and their contents. Each page is tagged with the tab
    // widget so SlotsOf reads the tab's text; the tab widget's own tab bar and stacked widget are
    // not walked.
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < tabs->count(); ++i) {
            out.push_back({tabs->widget(i), tabs});
            Collect(tabs->widget(i), out);
        }
        return;
    }
    // For a scroll area only the scrolled content widget is walked; the viewport and scroll bars
    // are left out.
    if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
        if (scroll->widget())
            CollectWidget(scroll->widget(), out);
        return;
    }
    if (!IsLeaf(w))
        Collect(w, out);
}

void Collect(QObject* parent, std::vector<OwnedControl>& out)
{
    // Needed to recognise the menu's own action below. That action stands for the menu itself,
    // whose text is already covered by the menu's title slot.
    const auto* menu = qobject_cast<QMenu*>(parent);
    for (QObject* child : parent->children()) {
        if (IsQtInternal(child))
            continue;
        if (auto* w = qobject_cast<QWidget*>(child)) {
            // Child windows such as dialogs parented to this window are skipped here. Menus are
            // windows in Qt but hold this window's texts, so they are walked.
            if (!w->isWindow() || qobject_cast<QMenu*>(w))
                CollectWidget(w, out);
        } else if (auto* action = qobject_cast<QAction*>(child)) {
            // Separators carry no text, so they are left out.
            if (!(menu && action == menu->menuAction()) && !action->isSeparator())
                out.push_back({action});
        }
    }
}

// Gives any widget or action with text() and setText() a single caption slot with part 0.
template <class W>
TextSlot Caption(W* w)
{
    return {0, [w] { return w->text(); }, [w](const QString& t) { w->setText(t); }};
}

// The tooltip uses part 1, so it never shares a cache entry with the caption of the same control.
TextSlot Hint(QWidget* w)
{
    return {1, [w] { return w->toolTip(); }, [w](const QString& t) { w->setToolTip(t); }};
}

std::vector<TextSlot> SlotsOf(const OwnedControl& control)
{
    // A tab page's text lives in its tab. The tab index is looked up through indexOf on every
    // access, so the slot still hits the right tab if tabs were moved after collection.
    if (control.tabs) {
        QTabWidget* tabs = control.tabs;
        auto* page = static_cast<QWidget*>(control.object);
        return {{0, [=] { return tabs->tabText(tabs->indexOf(page)); },
                 [=](const QString& t) { tabs->setTabText(tabs->indexOf(page), t); }}};
    }
    if (auto* action = qobject_cast<QAction*>(control.object))
        return {Caption(action)};
    // The first matching type decides a control's slots and their parts, so reordering these
    // checks changes what is translated and under which keys.
    QObject* o = control.object;
    if (auto* b = qobject_cast<QPushButton*>(o))
        return {Caption(b), Hint(b)};
    if (auto* b = qobject_cast<QCheckBox*>(o))
        return {Caption(b), Hint(b)};
    if (auto* group = qobject_cast<RadioGroup*>(o)) {
        // The title takes part 0 and item k takes part k + 1, so item texts never collide with the
        // title in the cache.
        std::vector<TextSlot> texts{{0, [=] { return group->title(); }, [=](const QString& t) { group->setTitle(t); }}};
        for (int k = 0; k < group->ItemCount(); ++k)
            texts.push_back({k + 1, [=] { return group->ItemText(k); }, [=](const QString& t) { group->SetItemText(k, t); }});
        return texts;
    }
    if (auto* group = qobject_cast<QGroupBox*>(o))
        return {{0, [=] { return group->title(); }, [=](const QString& t) { group->setTitle(t); }}};
    // Each column title is read from the tree's header item, with the column number as its part.
    if (auto* tree = qobject_cast<QTreeWidget*>(o)) {
        std::vector<TextSlot> texts;
        for (int k = 0; k < tree->columnCount(); ++k)
            texts.push_back({k, [=] { return tree->headerItem()->text(k); },
                             [=](const QString& t) { tree->headerItem()->setText(k, t); }});
        return texts;
    }
    if (auto* table = qobject_cast<QTableWidget*>(o)) {
        std::vector<TextSlot> texts;
        for (int k = 0; k < table->columnCount(); ++k) {
            // Columns without a header item have no title and are skipped. Their part is still the
            // column number, so the later columns keep their cache keys.
            if (!table->horizontalHeaderItem(k))
                continue;
            texts.push_back({k, [=] { return table->horizontalHeaderItem(k)->text(); },
                             [=](const QString& t) { table->horizontalHeaderItem(k)->setText(t); }});
        }
        return texts;
    }
    if (auto* label = qobject_cast<QLabel*>(o))
        return {Caption(label)};
    if (auto* menu = qobject_cast<QMenu*>(o))
        return {{0, [=] { return menu->title(); }, [=](const QString& t) { menu->setTitle(t); }}};
    // Only the label's text is translated; the edit field's content is left as it is.
    if (auto* edit = qobject_cast<LabeledEdit*>(o))
        return {Caption(edit->label())};
    if (auto* b = qobject_cast<QRadioButton*>(o))
        return {Caption(b)};
    if (auto* b = qobject_cast<QToolButton*>(o))
        return {Caption(b), Hint(b)};
    // Controls of any other type expose no slots and keep their text.
    return {};
}

void TranslateSlot(const TextSlot& slot, int windowNumber, int controlIndex, int language)
{
    // The cache supplies the first text recorded for (window, control, part), and the current text
    // is passed in to be recorded on first sight. Because of this, each translation starts from
    // the English key rather than from the German text currently shown.
    const std::string& initial = InitialText(windowNumber, controlIndex, slot.part, slot.get().toStdString());
    if (initial.empty())
        return; // setting "" would, for one, clear a label's picture
    // Translation always runs on the initial English text, never on a previously translated
    // string.
    const QString shown = QString::fromStdString(TranslateText(initial, language));
    // Writing only when the text differs avoids a setter call whenever the language is unchanged.
    if (shown != slot.get())
        slot.set(shown);
}

} // namespace

void TranslateWindow(QWidget* window, int language)
{
    // The window's number is the first part of every cache key for this window.
    const int number = WindowNumber(window);
    // The caption uses control index -1, which no list position can take, so it never collides
    // with control 0.
    TranslateSlot({0, [=] { return window->windowTitle(); }, [=](const QString& t) { window->setWindowTitle(t); }},
                  number, -1, language);

    std::vector<OwnedControl> controls;
    Collect(window, controls);
    for (size_t index = 0; index < controls.size(); ++index) {
        // Controls with a negative tag are skipped but keep their position in the list. Tagging
        // one control therefore does not shift the indices of the others.
        if (Tag(controls[index].object) < 0)
            continue;
        for (const TextSlot& slot : SlotsOf(controls[index]))
            TranslateSlot(slot, number, static_cast<int>(index), language);
    }
}

#pragma once
// Translating a window as a whole: its caption and the texts of its controls, in the order the
// window owns them. Each text's first English version is kept in the translation cache under
// (window number, control index, part), so switching German -> English -> German always starts from
// the English key text. Controls with a negative tag are left alone.
//
// Control kinds and their Qt widgets: bitmap button = QPushButton, speed button = QToolButton
// (caption and hint), check box = QCheckBox (caption and hint), radio button = QRadioButton,
// group box = QGroupBox, radio group = RadioGroup (caption and items), label, panel and static
// text = QLabel, labelled edit = LabeledEdit, list view = QTreeWidget or QTableWidget (column
// titles), menu item = QMenu title or QAction text, tab sheet = a page of a QTabWidget. Everything
// else (edit fields, number fields, combo boxes, images) keeps its text. A window creates all its
// controls before it is first translated: the control index is a position in that list.

class QWidget;

void TranslateWindow(QWidget* window, int language);

#pragma once
// Window numbers and control tags, as the window translator reads them. Every window translated as
// a whole carries a number of its own (the key of its translation cache); a control or menu action
// with a negative tag keeps its text in every language.

class QObject;
class QWidget;

void SetTag(QObject* control, int tag);
int Tag(const QObject* control); // 0 when never set

void SetWindowNumber(QWidget* window, int number);
int WindowNumber(const QWidget* window); // -1 when never set

#pragma once

#include <QString>

class QLabel;
class QWidget;

// A label naming field: its buddy, and the field's accessible name (the text as a person reads
// it, without its mnemonic marks); a child of parent when one is given, else of the layout it is
// added to.
QLabel* FieldLabel(const QString& text, QWidget* field, QWidget* parent = nullptr);

/*
 * Builds a label whose text also names its field, so FindNamedControl can find the field.
 */
#include "qtcommon/FieldLabel.h"

#include "qtcommon/ControlSearch.h"

#include <QLabel>

QLabel* FieldLabel(const QString& text, QWidget* field, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(field);
  field->setAccessibleName(WithoutMnemonics(text));
  return label;
}

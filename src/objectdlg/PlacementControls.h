#pragma once

#include "objectdlg/EffectStates.h"
#include "objectdlg/ObjectValues.h"

#include <functional>

class IUserDialogs;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QObject;

// The alignment combos and offset boxes of the picture and text dialogs: an offset box is
// used only while its combo shows "Defined".
class CPlacementControls {
public:
  CPlacementControls();

  // Puts the two rows into grid from row on (the widgets then belong to its owner).
  void AddTo(QGridLayout* grid, int row);
  // changed runs (in context) whenever a combo changes or a box is left.
  void OnChanged(QObject* context, std::function<void()> changed);

  void Write(const CPlacementValues& values);
  // The controls into values (the effect word aside); false after the message when an offset
  // is no whole number, with that box selected.
  bool Read(CPlacementValues& values, IUserDialogs& dialogs) const;
  // The placement as the controls show it.
  void Describe(CEffectObject& object) const;

private:
  void Enable();

  QComboBox* m_pHAlign;
  QComboBox* m_pVAlign;
  QLineEdit* m_pX;
  QLineEdit* m_pY;
};

/*
 * Builds the caption and text of the account question and returns the person's answer, opening no
 * preferences itself.
 */
#include "publishstep/AccountPrompt.h"

#include "platform/StringTable.h"
#include "platform/UserDialogs.h"
#include "publishstep/PublishStepTexts.h"

bool AskForAccount(IUserDialogs& dialogs, std::string_view caption, std::string_view neededFor) {
  return dialogs.AskOkCancel(FormatText(ResourceString(25), {caption}), AccountNeededText(neededFor));
}

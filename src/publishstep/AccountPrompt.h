#pragma once

#include <string_view>

class IUserDialogs;

// Asks whether to open the preferences on their Account page, for a use of the service that
// needs the account (kPublishNeedsAccount, kSendNeedsAccount) with none in the settings. True
// when the person pressed OK.
bool AskForAccount(IUserDialogs& dialogs, std::string_view caption, std::string_view neededFor);

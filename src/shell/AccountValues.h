#pragma once

#include <string>
#include <string_view>

class CRegistrySettings;

// What the Account page of the preferences shows and writes, below its widgets: the hosting
// service account's user id and e-mail address ("UserName", "UserEmail") and the service's
// address ("ServiceRequestUrl", shown as ServiceAddressText gives it). The password is never
// here: the publish step keeps it in the desktop's keyring.

struct CAccountValues {
  std::string m_strUserId;
  std::string m_strEmail;
  std::string m_strAddress; // as typed: "127.0.0.1:8080", "https://albums.example.org", ...
};

CAccountValues ReadAccountValues(const CRegistrySettings& settings);

// The field a refusal is about, and what the person is told.
enum class EAccountField { kNone, kUserId, kEmail, kAddress };
struct CAccountCheck {
  EAccountField m_eField = EAccountField::kNone;
  std::string m_strText;
  std::string m_strRequestUrl; // the address to store, when nothing is refused
};

// An empty user id and e-mail address are accepted (the service is not used then); a user id
// is at most 64 letters, digits, '.', '_', '@' and '-'; an e-mail address is one address
// (name@host, no spaces, ';' or ','); the service address must be one ParseServiceAddress
// accepts. Spaces around each value are dropped.
CAccountCheck CheckAccountValues(const CAccountValues& values, bool allowPlainHttp);

// Writes the three values when CheckAccountValues accepts them (with "AllowPlainHttp" as
// stored); else writes nothing. The refusal, or kNone.
CAccountCheck WriteAccountValues(CRegistrySettings& settings, const CAccountValues& values);

// "Publish a video beside the movie" ("PublishVideo"): checked for any non-zero value (a
// missing -1 included, as the video is on until turned off); writes 1 when checked, 0 when not.
bool PublishVideoChecked(int storedValue);
int PublishVideoValue(bool checked);

// The page's texts.
inline constexpr std::string_view kAccountPageTitle = "&Account";
inline constexpr std::string_view kAccountGroup = "Hosting Service Account";
inline constexpr std::string_view kServiceGroup = "Hosting Service";
inline constexpr std::string_view kUserIdLabel = "User ID:";
inline constexpr std::string_view kEmailLabel = "E-mail Address:";
inline constexpr std::string_view kAddressLabel = "Service Address:";
inline constexpr std::string_view kCheckButton = "Chec&k Service";
inline constexpr std::string_view kForgetButton = "&Forget Saved Password";
inline constexpr std::string_view kCheckResultName = "Service Check Result";
inline constexpr std::string_view kPublishingGroup = "Publishing to a Folder";
inline constexpr std::string_view kPublishVideoLabel = "Publish a &video beside the movie";
inline constexpr std::string_view kPublishVideoName = "Publish a video beside the movie";
inline constexpr std::string_view kPublishVideoExplanation =
    "The published folder also holds the album as a video file (MP4, 1280 x 720), which phones play; the "
    "page links it under the movie. Making it takes most of the publication's time.";
inline constexpr std::string_view kAccountExplanation =
    "The account you publish albums with. Its password is asked for when you first publish and kept in "
    "your desktop's keyring, never in the settings.";
inline constexpr std::string_view kAddressExplanation =
    "Where the hosting service answers: host and port (127.0.0.1:8080), or an https:// address.";
std::string CheckingText(std::string_view address);

// What Forget Saved Password tells, by what the keyring did.
enum class EForgetResult { kForgotten, kNothingSaved, kNoKeyring, kNoUserId };
std::string ForgetPasswordText(EForgetResult result, std::string_view userId, std::string_view address,
                               std::string_view keyringWhy = {});

/*
 * Picks the command named by the first argument and runs it with the rest. The table kCommands
 * drives everything: main searches it by name, PrintOverview lists it, and CommandArguments uses a
 * command's entry to tell options, their values and file names apart before the command sees them.
 * Help is answered here, so a command's function is not called when its usage is asked for. The
 * argument views point into argv or into strings that main keeps, and these must outlive the
 * command's run.
 */
#include "CliCommand.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {
// Each entry holds the name, the one-line summary, the usage text and the function to run, then
// the options that take a value, parted by single spaces. That list must agree with the command's
// own parser: since album lists --title, a title of "-h" is taken as text and not as a call for
// help. The publish entry lists only --folder, because its --service may stand without a URL. The
// settings entry turns file operands off, so "--" reaches it as an ordinary argument. The overview
// shows the entries in this order.
constexpr std::array kCommands = {
    CCliCommand{"swf-demo", "write a demonstration movie of animated shapes",
                "Usage: slidewright-cli swf-demo [--media] OUT.swf\n"
                "\n"
                "Writes a four-second movie of coloured rectangles and paths that are placed,\n"
                "moved, rotated, scaled, faded and removed over a background colour.\n"
                "\n"
                "  --media   write the media demonstration instead: a picture, texts in two\n"
                "            fonts, a looping sound and rewind, play and stop buttons\n",
                RunSwfDemo},
    CCliCommand{"picture", "show a picture's size and format, or convert it to a JPEG",
                "Usage: slidewright-cli picture info FILE\n"
                "       slidewright-cli picture convert IN OUT.jpg [--size WxH] [--quality Q]\n"
                "\n"
                "info     prints the picture's width, height, bits per pixel and format as it\n"
                "         would be placed in a movie; JPEG, BMP, PNG, GIF, TIFF, WebP, icon,\n"
                "         HEIC and HEIF files are read, and AVIF where an AV1 decoder is installed\n"
                "convert  reads IN, resizes it to exactly WxH (default: its own size) and\n"
                "         writes a baseline JPEG\n"
                "\n"
                "  --size WxH     the output size in pixels, e.g. 460x345\n"
                "  --quality Q    JPEG quality 0..100 (default 80; values outside are clamped)\n"
                "\n"
                "Exit status: 0 done, 1 the picture could not be read or written, 2 bad usage.\n",
                RunPicture, "--size --quality"},
    CCliCommand{"sound", "show a sound's format and length, or encode it as a movie does",
                "Usage: slidewright-cli sound info FILE\n"
                "       slidewright-cli sound encode IN OUT.mp3 [--bitrate KBPS] [--stereo]\n"
                "\n"
                "info    prints the sound's format as the program takes it (by its file name:\n"
                "        .wav is WAV, anything else MP3), its length in milliseconds, and the\n"
                "        sample rate and channels of its WAV header or first MP3 frame\n"
                "encode  reads IN (WAV or MP3) and writes the MP3 a movie would carry, made by\n"
                "        the LAME encoder (\"lame\" beside slidewright-cli, else on the PATH)\n"
                "\n"
                "  --bitrate KBPS   the MP3's bit rate in kbit/s (default 24)\n"
                "  --stereo         encode in stereo (default mono)\n"
                "\n"
                "Exit status: 0 done, 1 the sound could not be read, encoded or written,\n"
                "2 bad usage.\n",
                RunSound, "--bitrate"},
    CCliCommand{"settings",
                "list, show or change the program's settings",
                "Usage: slidewright-cli settings list\n"
                "       slidewright-cli settings get NAME\n"
                "       slidewright-cli settings set NAME VALUE\n"
                "\n"
                "list  prints every setting as NAME=VALUE, one a line, in the settings file's\n"
                "      escaping (a backslash as \\\\, a line break as \\n, a tab as \\t)\n"
                "get   prints one setting's value as it is\n"
                "set   stores a value; numbers must lie in the range the preferences allow\n"
                "\n"
                "Names match without regard to case. Numbers that are missing or unreadable\n"
                "show as -1. The file is $SLIDEWRIGHT_CONFIG when set, else\n"
                "$XDG_CONFIG_HOME/slidewright/settings.ini (~/.config/slidewright/settings.ini);\n"
                "it is created with initial values on first use.\n"
                "\n"
                "Exit status: 0 done, 1 unknown setting or the file could not be written,\n"
                "2 bad usage or a number out of range.\n",
                RunSettings,
                {},
                false},
    CCliCommand{"info", "show what a project file holds",
                "Usage: slidewright-cli info PROJECT [--json]\n"
                "\n"
                "Reads a project file (.sdw) and prints its structure: the album's settings\n"
                "(names, canvas, frame rate, background, loop flags, control panel, links and\n"
                "the results of the last publication), each page with its duration, flags,\n"
                "sound and objects (kind, resource id, placement, scale, effects, and the\n"
                "picture's file name or the text), the picture, sound and text libraries, and\n"
                "the saved font configurations. Media bytes that older project files keep in\n"
                "the background, a page or a picture object are counted where there are any.\n"
                "\n"
                "  --json   print the same as one JSON object instead of readable text\n"
                "\n"
                "Exit status: 0 done, 1 the file could not be opened or is not a project file,\n"
                "2 bad usage.\n",
                RunProjectInfo},
    CCliCommand{"convert", "save any project file, old ones converted, in the current format",
                "Usage: slidewright-cli convert PROJECT [-o OUT.sdw]\n"
                "\n"
                "Opens a project file and saves it in the current format. A file of the\n"
                "previous version (its name ends in .sda) is converted: the pictures, sounds\n"
                "and texts it keeps inside its pages move into the album's libraries, and its\n"
                "WAV sounds are encoded as MP3 by the LAME encoder. The input file is never\n"
                "changed or replaced. A current file saved again comes out byte for byte the\n"
                "same.\n"
                "\n"
                "  -o, --output OUT.sdw   where to write; without it an old file goes beside\n"
                "                         itself under the same name ending in .sdw (which\n"
                "                         must not exist yet), and a current file needs -o\n"
                "\n"
                "Exit status: 0 done, 1 the file could not be read or is not a project file,\n"
                "or the new file could not be written, 2 bad usage.\n",
                RunProjectConvert, "-o --output"},
    CCliCommand{"generate", "make the album's movie",
                "Usage: slidewright-cli generate PROJECT -o OUT.swf [--pages FIRST-LAST]\n"
                "\n"
                "Makes the movie of an album: its pages one after the other with their\n"
                "pictures, texts, sounds and effects, the background, the control panel and\n"
                "links. Pictures are resized and sounds encoded (by the LAME encoder, \"lame\"\n"
                "beside slidewright-cli or on the PATH) each time. Progress is shown on a\n"
                "terminal; a summary (frames, size, time) is printed at the end. OUT.swf\n"
                "appears only once it is complete.\n"
                "\n"
                "  -o, --output OUT.swf   the movie file to write\n"
                "  --pages FIRST-LAST     only these pages, counted from 1 (or one page N);\n"
                "                         the background picture and sound are still included\n"
                "\n"
                "A movie that would lack a picture of the album (one that cannot be shown, or\n"
                "the album file changed while the movie was made) is not written at all.\n"
                "\n"
                "Exit status: 0 done, 1 the project could not be read, the encoder is missing,\n"
                "a picture or sound of the album could not be had or the movie could not be\n"
                "written, 2 bad usage.\n",
                RunGenerate, "-o --output --pages"},
    CCliCommand{"video", "make a video file (MP4 or WebM) of the album",
                "Usage: slidewright-cli video PROJECT -o OUT.mp4|OUT.webm [--size WxH|720p|1080p|4k]\n"
                "                             [--fps N] [--quality draft|normal|high] [--pages FIRST-LAST]\n"
                "\n"
                "Makes a video of the album as its movie plays: the pages with their pictures,\n"
                "texts, effects and sounds, fitted into the video's size over the background\n"
                "colour (the control panel and links, which a video cannot click, are left\n"
                "out). An .mp4 holds H.264 and AAC, a .webm VP9 and Opus; an album without\n"
                "sound gives a video without a sound stream. Progress is shown on a terminal.\n"
                "OUT appears only once it is complete: Ctrl+C stops the video and leaves\n"
                "nothing, and an earlier file of that name as it was.\n"
                "\n"
                "  -o, --output OUT       the video file to write (.mp4 or .webm)\n"
                "  --size WxH|720p|1080p|4k\n"
                "                         the picture size, even numbers (default 720p, 1280x720)\n"
                "  --fps N                frames a second: 25, 30 or 60 (default 30)\n"
                "  --quality Q            draft (fast, larger), normal or high (slow, smaller)\n"
                "                         (default normal)\n"
                "  --pages FIRST-LAST     only these pages, counted from 1 (or one page N)\n"
                "\n"
                "A picture of the album that cannot be read stops the video before anything is\n"
                "written.\n"
                "\n"
                "Exit status: 0 done, 1 the project could not be read, an option's value is\n"
                "not usable, a picture or sound could not be had or the video could not be\n"
                "written, 2 bad usage, 130 stopped by Ctrl+C (SIGINT), 143 stopped by SIGTERM.\n",
                RunVideo, "-o --output --size --fps --quality --pages"},
    CCliCommand{"album", "build a whole album from photographs in one of the album styles",
                "Usage: slidewright-cli album --style NAME|CODE [--title TEXT] [--canvas WxH]\n"
                "                             -o ALBUM.sdw [--generate OUT.swf] PHOTO...\n"
                "\n"
                "Builds an album from the photographs, in order, in one of the album styles:\n"
                "title pages, the photographs with their entrances and exits, closing pages,\n"
                "and the style's music and background from the installed samples. The album\n"
                "is named after ALBUM.sdw (without .sdw) and saved there.\n"
                "\n"
                "  --style NAME|CODE   0 Generic (fade), 1 Slide Right, 2 Slide Left,\n"
                "                      3 Slide Down, 4 Slide Up, 5 Classy, 6 Peaceful,\n"
                "                      7 Energetic, 8 Random, 9 Summer Vacation,\n"
                "                      10 Graduation, 11 Holidays, 12 Standard Album\n"
                "                      (names without regard to case, spaces or underscores)\n"
                "  --title TEXT        the album's title (the title pages show it)\n"
                "  --canvas WxH        the movie's size in pixels (default 460x345; Holidays\n"
                "                      always makes 300x225)\n"
                "  -o, --output FILE   the project file to write\n"
                "  --generate OUT.swf  also make the album's movie\n"
                "\n"
                "A photograph that cannot be read (a JPEG cut short included) is reported and\n"
                "left out, and named again in the summary.\n"
                "\n"
                "Exit status: 0 done, 1 no photograph could be read or a file could not be\n"
                "written, 2 bad usage.\n",
                RunAlbum, "--style --title --canvas -o --output --generate"},
    CCliCommand{"publish", "publish an album to a folder or to the hosting service",
                "Usage: slidewright-cli publish PROJECT --folder DIR\n"
                "       slidewright-cli publish PROJECT --service [URL]\n"
                "\n"
                "Publishes the album into DIR/NAME (NAME is the album's name): NAME.htm, a web\n"
                "page that plays the movie, NAME.swf, the movie, NAME.exe, a projector (the\n"
                "stand-alone player with the movie inside), and the player files the page\n"
                "needs, so the folder plays offline in a browser and from a web server. The\n"
                "project file is saved with where it was published.\n"
                "\n"
                "  --folder DIR   the folder to publish into (NAME is made inside it)\n"
                "  --service      publish to the hosting service at URL (default: the setting\n"
                "                 ServiceRequestUrl) under the account of the settings UserName,\n"
                "                 UserFirstName, UserLastName and UserCompany; the password is\n"
                "                 $SLIDEWRIGHT_PASSWORD, else asked for on the terminal. Prints\n"
                "                 the presentation's address, tour id and HTML code and keeps\n"
                "                 them in the project.\n"
                "\n"
                "Exit status: 0 done, 1 the project could not be read or the publication\n"
                "failed, 2 bad usage.\n",
                RunPublish, "--folder"},
    CCliCommand{"email", "have the hosting service send a published album to friends",
                "Usage: slidewright-cli email PROJECT --to \"a@example.org;b@example.org\" [--service URL]\n"
                "\n"
                "Asks the hosting service to send the album's presentation (published with\n"
                "publish --service, whose tour id the project keeps) to the addresses, separated\n"
                "by semicolons. The project keeps the recipients.\n"
                "\n"
                "  --to ADDRESSES   the recipients, separated by ';'\n"
                "  --service URL    the service's request address (default: the setting\n"
                "                   ServiceRequestUrl)\n"
                "\n"
                "Exit status: 0 sent, 1 the project could not be read, was not published or the\n"
                "request could not be sent, 2 bad usage.\n",
                RunEmail, "--to --service"},
};

// Tells whether the argument after arg belongs to it, by walking the command's list word by word.
// With "--size --quality" and arg "--quality", the first word is cut at position 6 and does not
// match, 7 characters are dropped, and the remaining 9 match.
bool TakesValue(const CCliCommand& command, std::string_view arg) {
  // This is a view, so shortening it in the loop leaves the table's text as it is.
  std::string_view names = command.m_strValueOptions;
  // A command without such options has an empty list and gets false at once.
  while (!names.empty()) {
    // The last word has no space after it; find then returns npos, and the minimum turns that into
    // the length of what is left.
    const std::size_t space = std::min(names.find(' '), names.size());
    // The whole word must be equal, so neither "--siz" nor "--size=460x345" matches "--size". Two
    // spaces in a row in the list would make an empty word, which an empty argument would match.
    if (names.substr(0, space) == arg)
      return true;
    // Drops the word and the space behind it. After the last word there is no space to drop, and
    // remove_prefix must not go past the end, hence the minimum; the list is then empty and the
    // loop ends.
    names.remove_prefix(std::min(space + 1, names.size()));
  }
  return false;
}

// The arguments as the command reads them (see CCliCommand); help is set when one before the
// end of the options asks for the usage. The strings of files renamed after "--" go to kept.
std::vector<std::string_view> CommandArguments(const CCliCommand& command,
                                               std::span<const std::string_view> args,
                                               std::vector<std::string>& kept, bool& help) {
  // Holds one entry for each argument, in the given order, except for the "--" that ends the
  // options.
  std::vector<std::string_view> given;
  // At most one string is added for each argument, so this room is enough and push_back does not
  // reallocate. A reallocation would move the strings, and a short one carries its characters
  // inside itself, so earlier views would be left dangling.
  kept.reserve(args.size()); // the views into it must stay valid
  // True until the first "--" of a command that takes files; it does not become true again.
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A copy of the view, which the branches below may point at another string before it is added
    // at the end of the loop.
    std::string_view arg = args[i];
    if (!options) {
      // Commands test for a leading "-" themselves, so such a file name must lose it. For "picture
      // info -- -x.png" the command gets "info" and "./-x.png", which names the same file. A
      // second "--" becomes "./--" in the same way, and a lone "-" becomes "./-", a file of that
      // name. Other names pass unchanged.
      if (arg.starts_with('-')) {
        kept.push_back("./" + std::string(arg));
        arg = kept.back();
      }
    } else if (command.m_bFileOperands && arg == "--") {
      // The marker itself is not handed on. From here on "--help" is a file name too, since the
      // help test is in the other branch.
      options = false;
      continue;
    } else {
      // Once set, this stays set. Only arguments in an option's place are tested; the value of a
      // listed option is stepped over below and cannot ask for help.
      help = help || IsHelpFlag(arg);
      // Adds the option and moves on to its value, which is then added below without being
      // examined: in "--title -- a.jpg" the "--" is the title and does not end the options. An
      // option that comes last has no value to fetch and is passed on alone, so that the command
      // can report what is missing.
      if (TakesValue(command, arg) && i + 1 < args.size())
        given.push_back(args[i++]);
      // Reads the argument again because i may have moved: this is now the value after a listed
      // option, and otherwise the same argument as before. The loop's own step then goes past it.
      arg = args[i];
    }
    given.push_back(arg);
  }
  return given;
}

// Takes the stream as a parameter because the same text is an answer on stdout when asked for and
// part of an error on stderr otherwise.
void PrintOverview(std::ostream& out) {
  out << "Usage: slidewright-cli COMMAND [ARGS...]\n"
         "       slidewright-cli COMMAND --help\n"
         "\n"
         "Commands:\n";
  // Pads each name so that the summaries start in one column: "video" has 5 letters and gets 7
  // spaces, "swf-demo" has 8 and gets 4. The length is capped at 11, so a longer name still gets
  // one space and the unsigned subtraction cannot wrap round.
  for (const CCliCommand& command : kCommands)
    out << "  " << command.m_strName
        << std::string(12 - std::min<std::size_t>(command.m_strName.size(), 11), ' ') << command.m_strSummary
        << "\n";
  out << "\n"
         "In a command that takes files, \"--\" ends the options: what follows are files, even\n"
         "names that start with '-'. No command writes over one of the files it reads.\n";
}
} // namespace

// Stands outside the unnamed namespace, so code in other source files can link to it. The bare
// word "help" is not included: main accepts it only as the first argument, and later on it is
// passed to the command like any other word.
bool IsHelpFlag(std::string_view arg) {
  return arg == "--help" || arg == "-h";
}

int main(int argc, char** argv) {
  // Leaves out the program's name. The views point straight at the strings of argv, which last as
  // long as the process, so no copies are needed.
  std::vector<std::string_view> args(argv + 1, argv + argc);
  // Running without a command is a mistake in usage, so the list goes to stderr and stdout stays
  // empty for whoever reads it. This test also makes sure that args[0] exists below.
  if (args.empty()) {
    PrintOverview(std::cerr);
    return kCliUsage;
  }
  // Comes before the search, so a command named "help" could not be reached.
  if (IsHelpFlag(args[0]) || args[0] == "help") {
    PrintOverview(std::cout);
    return kCliOk;
  }
  // The name must match exactly, case included, and the first entry that matches is the one used.
  for (const CCliCommand& command : kCommands) {
    if (command.m_strName != args[0])
      continue;
    // Declared here and not inside CommandArguments, because views in given may point into it; it
    // has to live until m_pRun has returned.
    std::vector<std::string> kept;
    bool help = false;
    const std::vector<std::string_view> given =
        CommandArguments(command, std::span(args.begin() + 1, args.end()), kept, help);
    // Help comes before any check of the other arguments, so "video --fps 99 --help" prints the
    // usage, ends with kCliOk and makes no video.
    if (help) {
      std::cout << command.m_strUsage;
      return kCliOk;
    }
    // What the command returns becomes the exit status of the process unchanged; this is how the
    // 130 and 143 of a stopped video reach the shell.
    return command.m_pRun(given);
  }
  // Reached only when no entry had the name. The list of commands follows the message on stderr,
  // and the status is that of a usage error.
  std::cerr << "slidewright-cli: unknown command '" << args[0] << "'\n\n";
  PrintOverview(std::cerr);
  return kCliUsage;
}

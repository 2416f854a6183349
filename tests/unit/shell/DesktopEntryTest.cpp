// The desktop entry's text, its Exec quoting, its categories, and where it is written.
#include "shell/DesktopEntry.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../common/TempFolder.h"
#include "base/QtfEscape.h"

namespace vantrel {
namespace {

using testing::TempFolder;

// Reads the whole file in binary mode, so line feeds and every byte compare exactly with the
// expected text.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The mask keeps only the permission, setuid, setgid and sticky bits and drops the file-type bits:
// a regular file with st_mode 0100755 gives 0755. A failed stat gives -1, which matches no
// expected mode.
int ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// desktop-file-validate's verdict on a file: its exit status and what it printed.
std::pair<int, std::string> Validate(const std::string& path) {
    // g_spawn_sync needs an argument array that ends in a null pointer, and G_SPAWN_SEARCH_PATH
    // finds the tool through PATH.
    const char* argv[] = {"desktop-file-validate", path.c_str(), nullptr};
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint status = -1;
    GError* e = nullptr;
    std::string text;
    // Runs the tool, waits for it and captures stdout and stderr. If the tool cannot be started,
    // for example because it is not installed, the result is -1 with the GError's message, so the
    // caller fails and shows why.
    if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out,
                      &err, &status, &e)) {
        text = e ? e->message : "not started";
        g_clear_error(&e);
        return {-1, text};
    }
    // Stdout and stderr are joined into one text so callers can search both for "error" in one
    // step. Both buffers are freed once they have been copied.
    text = std::string(out ? out : "") + (err ? err : "");
    g_free(out);
    g_free(err);
    // g_spawn_check_wait_status is true only for a normal exit with status 0, so any other exit
    // status or a signal becomes 1.
    return {g_spawn_check_wait_status(status, nullptr) ? 0 : 1, text};
}

// The cases show the rules. Only the first line counts. Names are split on ':', trimmed of blanks,
// upper-cased, and kept once each, in order, each followed by ';'. A name that is neither
// registered nor a well-formed X- extension is dropped. A name holding a blank or a ';', and a
// bare "X-", are dropped too, so "GNOME;Evil=1" yields nothing.
TEST(DesktopCategoriesTest, FromTheXdgFile) {
    struct Case {
        const char* name;
        std::string xdg, expected;
    };
    const std::vector<Case> cases = {
        {"cinnamon", "X-Cinnamon\n", "X-CINNAMON;"},
        {"empty", "", ""},
        {"only a line feed", "\n", ""},
        {"blanks around", "  gnome \t\n", "GNOME;"},
        {"list with an unregistered name", "ubuntu:GNOME\n", "GNOME;"},
        {"unregistered alone", "MATE\n", ""},
        {"only the first line", "KDE\nX-Other\n", "KDE;"},
        {"repeated names once", "XFCE:xfce\n", "XFCE;"},
        {"extension with a blank", "X-My Desk\n", ""},
        {"extension names kept in order", "x-b:X-a", "X-B;X-A;"},
        {"semicolon cannot end the list", "GNOME;Evil=1\n", ""},
        {"bare X-", "X-\n", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DesktopCategories(c.xdg), c.expected) << c.name;
}

// A path holding a blank, quote, '$', backtick, backslash, ';' or line feed is put in double
// quotes. Inside the quotes, '$', '"', '`' and '\' get a backslash, and that backslash is doubled
// again for the file's string escaping. An apostrophe is quoted but not escaped. '%' is only
// doubled and does not cause quoting. A raw line feed becomes the two characters backslash and n.
TEST(DesktopExecValueTest, QuotesPathsWithReservedCharacters) {
    struct Case {
        std::string exe, expected;
    };
    const std::vector<Case> cases = {
        {"/opt/vantrel/vantrel3", "/opt/vantrel/vantrel3"},
        {"/home/a b/vantrel3", "\"/home/a b/vantrel3\""},
        {"/x/it's/v", "\"/x/it's/v\""},
        {"/x/$HOME/v", "\"/x/\\\\$HOME/v\""},        // \$ inside the quotes, its backslash escaped
        {"/x/q\"/v", "\"/x/q\\\\\"/v\""},
        {"/x/b\\s/v", "\"/x/b\\\\\\\\s/v\""},         // \\ inside the quotes, each escaped
        {"/x/100%/v", "/x/100%%/v"},
        {"/x/a;b/v", "\"/x/a;b/v\""},
        {"/x/a`b/v", "\"/x/a\\\\`b/v\""},
        {"/x/l\nf/v", "\"/x/l\\nf/v\""},
    };
    for (const Case& c : cases) EXPECT_EQ(DesktopExecValue(c.exe), c.expected) << c.exe;
}

// For one input, the whole text is checked line by line: "Utility;" is appended to the given
// categories, Exec and TryExec both name the program, and Path stays empty.
TEST(DesktopEntryTextTest, FourteenLinesInOrder) {
    EXPECT_EQ(DesktopEntryText("X-CINNAMON;", "/opt/v/vantrel3", "/opt/v/include/vantrel.png"),
              "[Desktop Entry]\n"
              "Version=1.0\n"
              "Type=Application\n"
              "Encoding=UTF-8\n"
              "Comment=Search CSV Files\n"
              "Categories=X-CINNAMON;Utility;\n"
              "Exec=/opt/v/vantrel3\n"
              "TryExec=/opt/v/vantrel3\n"
              "GenericName=Vantrel\n"
              "Icon=/opt/v/include/vantrel.png\n"
              "Name=Vantrel3\n"
              "Path=\n"
              "StartupNotify=true\n"
              "Terminal=false\n");
    // With no categories only "Utility;" is left. A path with a blank is quoted only in Exec,
    // while TryExec and Icon keep it as it is.
    const std::string blank = DesktopEntryText("", "/a b/vantrel3", "/a b/include/vantrel.png");
    EXPECT_NE(blank.find("\nCategories=Utility;\n"), std::string::npos);
    EXPECT_NE(blank.find("\nExec=\"/a b/vantrel3\"\n"), std::string::npos);
    EXPECT_NE(blank.find("\nTryExec=/a b/vantrel3\n"), std::string::npos);
    EXPECT_NE(blank.find("\nIcon=/a b/include/vantrel.png\n"), std::string::npos);
}

TEST(DesktopEntryTextTest, PassesDesktopFileValidate) {
    TempFolder tmp;
    struct Case {
        const char* name;
        std::string xdg, exe;
    };
    const std::vector<Case> cases = {
        {"cinnamon", "X-Cinnamon\n", "/opt/v/vantrel3"},
        {"no desktop", "", "/opt/v/vantrel3"},
        {"ubuntu list", "ubuntu:GNOME\n", "/opt/v/vantrel3"},
        {"unregistered", "MATE\n", "/opt/v/vantrel3"},
        {"blank and quotes", "KDE\n", "/home/a b/it's \"x\"/$v/vantrel3"},
        {"backslash and percent", "", "/x/b\\s/100%/vantrel3"},
    };
    // Every case writes the same file name, so each round replaces the file from the round before
    // it and validates its own text.
    for (const Case& c : cases) {
        const std::string file = tmp.Write(std::string("case.desktop"),
                                           DesktopEntryText(DesktopCategories(c.xdg), c.exe, c.exe + ".png"));
        const auto [status, text] = Validate(file);
        EXPECT_EQ(status, 0) << c.name << ": " << text;
        // The case needs both a zero exit and no "error" anywhere in the output, so an error the
        // tool prints without failing still fails the case.
        EXPECT_EQ(text.find("error"), std::string::npos) << c.name << ": " << text;
    }
}

TEST(WriteDesktopEntriesTest, WritesThreeFilesWithMode0755AndMakesTheApplicationsFolder) {
    TempFolder tmp;
    const std::string home = tmp.path() + "/home";
    const std::string exe = tmp.path() + "/exe";
    std::filesystem::create_directories(home + "/Desktop");
    std::filesystem::create_directories(exe);
    const std::string text = DesktopEntryText("", exe + "/vantrel3", exe + "/include/vantrel.png");
    for (int round = 0; round < 2; ++round) {  // a second run replaces the same three files
        const auto writes = WriteDesktopEntries(text, home, exe);
        // ASSERT stops the test before writes[0..2] is indexed if the count is wrong.
        ASSERT_EQ(writes.size(), 3u);
        for (const auto& w : writes) {
            EXPECT_TRUE(w.written) << w.path << ": " << w.error;
            EXPECT_EQ(Slurp(w.path), text);
            EXPECT_EQ(ModeOf(w.path), 0755) << w.path;
        }
        // Results come in a fixed order: the applications folder under home, then the executable's
        // folder, then Desktop.
        EXPECT_EQ(writes[0].path, home + "/.local/share/applications/vantrel3.desktop");
        EXPECT_EQ(writes[1].path, exe + "/vantrel3.desktop");
        EXPECT_EQ(writes[2].path, home + "/Desktop/vantrel3.desktop");
        // Only when all three writes succeed is there no warning and the plain "All done" message.
        const auto message = DescribeDesktopEntryWrites(writes);
        EXPECT_FALSE(message.warning);
        EXPECT_EQ(message.qtf, "All done. Check the menu, and the desktop.");
    }
}

// Each place first gets a file with mode 0600 and text longer than the new text. The later checks
// then show that the file is truncated, with no old tail bytes left, and that its mode becomes
// 0755 instead of being kept.
TEST(WriteDesktopEntriesTest, AnEarlierEntryOfAnotherModeGetsMode0755) {
    TempFolder tmp;
    const std::string home = tmp.path() + "/home";
    const std::string exe = tmp.path() + "/exe";
    std::filesystem::create_directories(home + "/Desktop");
    std::filesystem::create_directories(home + "/.local/share/applications");
    std::filesystem::create_directories(exe);
    for (const std::string& p : DesktopEntryPlaces(home, exe)) {
        // tmp.Write takes a path relative to the temporary folder, so the folder's prefix and the
        // slash after it are cut from p.
        tmp.Write(p.substr(tmp.path().size() + 1), "old text that is longer than the new one\n");
        ASSERT_EQ(::chmod(p.c_str(), 0600), 0) << p;
    }
    for (const auto& w : WriteDesktopEntries("new\n", home, exe)) {
        EXPECT_TRUE(w.written) << w.path << ": " << w.error;
        EXPECT_EQ(Slurp(w.path), "new\n");
        EXPECT_EQ(ModeOf(w.path), 0755) << w.path;
    }
}

TEST(WriteDesktopEntriesTest, PlacesThatCannotBeWrittenAreNamed) {
    TempFolder tmp;
    const std::string home = tmp.path() + "/home";
    const std::string exe = tmp.path() + "/exe";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(exe);
    // A file where the executable's folder's entry would go makes that write fail even as root.
    std::filesystem::create_directories(exe + "/vantrel3.desktop");
    const auto writes = WriteDesktopEntries("x\n", home, exe);
    ASSERT_EQ(writes.size(), 3u);
    // The applications folder did not exist, yet it is made, so the first write succeeds.
    EXPECT_TRUE(writes[0].written);
    EXPECT_FALSE(writes[1].written);
    EXPECT_FALSE(writes[2].written);  // no Desktop folder, and none is made
    EXPECT_FALSE(std::filesystem::exists(home + "/Desktop"));
    const auto message = DescribeDesktopEntryWrites(writes);
    EXPECT_TRUE(message.warning);
    EXPECT_EQ(message.qtf.find("All done"), std::string::npos);
    // Each failed place appears in the message in its QTF-escaped form.
    EXPECT_NE(message.qtf.find("Desktop`/vantrel3`.desktop"), std::string::npos) << message.qtf;
    EXPECT_NE(message.qtf.find("exe`/vantrel3`.desktop]"), std::string::npos) << message.qtf;
    // The message still reports where the entry was written, alongside the places that failed.
    EXPECT_NE(message.qtf.find("It was written to:"), std::string::npos);
}

TEST(WriteDesktopEntriesTest, ApplicationsFolderThatCannotBeMadeIsNamed) {
    TempFolder tmp;
    const std::string home = tmp.path() + "/home";
    std::filesystem::create_directories(home + "/Desktop");
    // A plain file at home/.local blocks the making of .local/share/applications. Only the first
    // write fails, and its error names that folder. The executable's folder here is the temporary
    // folder itself, where the write succeeds.
    tmp.Write("home/.local", "a file, not a folder");
    const auto writes = WriteDesktopEntries("x\n", home, tmp.path());
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_FALSE(writes[0].written);
    EXPECT_NE(writes[0].error.find(".local/share/applications"), std::string::npos) << writes[0].error;
    EXPECT_TRUE(writes[1].written);
    EXPECT_TRUE(writes[2].written);
    EXPECT_TRUE(DescribeDesktopEntryWrites(writes).warning);
}

// The whole command. A program under a folder whose name is not UTF-8 (Latin-1 "exp\xe9"), or
// holds a control character without an escape, gets no entry at all: the text would name it byte
// for byte, desktop-file-validate rejects such an entry, and the user is told why instead of
// "All done".
TEST(AddDesktopEntriesTest, WritesValidEntriesOrNoneAndSaysWhy) {
    struct Case {
        const char* name;
        std::string folder;  // of the executable, under the temporary folder
        std::string reason;  // why no entry can be written; empty when one can
    };
    // These phrases must come right after the escaped executable path in the warning.
    const std::string notUtf8 = "is not valid UTF-8 text", control = "holds a control character";
    const std::vector<Case> cases = {
        {"plain", "opt/v", ""},
        {"UTF-8 accent", "opt/exp\xc3\xa9", ""},
        {"escaped control characters", "opt/a\tb", ""},
        {"Latin-1 accent", "opt/exp\xe9", notUtf8},
        {"a lone continuation byte", "opt/\x80x", notUtf8},
        {"a control character", "opt/a\x01b", control},
        {"delete", "opt/a\x7f", control},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh temporary folder per case keeps files from an earlier case from passing or
        // breaking the checks on places.
        TempFolder tmp;
        const std::string home = tmp.path() + "/home";
        const std::string exedir = tmp.path() + "/" + c.folder;
        std::filesystem::create_directories(home + "/Desktop");
        std::filesystem::create_directories(exedir + "/include");
        const std::string exe = exedir + "/vantrel3", icon = exedir + "/include/vantrel.png";

        // What desktop-file-validate says of the entry such a path gives.
        const std::string probe = tmp.Write("probe.desktop", DesktopEntryText("", exe, icon));
        // Ties the expected outcome to the validator: a path that should be refused must really
        // give an entry the tool rejects, and an allowed path one it accepts. The second Validate,
        // inside the message, runs only on failure.
        EXPECT_EQ(Validate(probe).first == 0, c.reason.empty()) << Validate(probe).second;

        const DesktopLinkMessage m = AddDesktopEntries("", exe, icon, home, exedir);
        const auto places = DesktopEntryPlaces(home, exedir);
        if (c.reason.empty()) {
            EXPECT_FALSE(m.warning);
            EXPECT_EQ(m.qtf, "All done. Check the menu, and the desktop.");
            for (const std::string& place : places) {
                EXPECT_EQ(Slurp(place), DesktopEntryText("", exe, icon)) << place;
                EXPECT_EQ(Validate(place).first, 0) << Validate(place).second;
            }
        } else {
            EXPECT_TRUE(m.warning);
            EXPECT_EQ(m.qtf.find("All done"), std::string::npos);
            // rfind with position 0 can match only at the start, so comparing with 0 checks that
            // the message begins with this prefix.
            EXPECT_EQ(m.qtf.rfind("[* No desktop entry was written.] &The path ", 0), 0u) << m.qtf;
            EXPECT_NE(m.qtf.find(QtfEscape(exe) + " " + c.reason), std::string::npos) << m.qtf;
            // None of the three places may exist: a refused path stops every write, not only the
            // ones the validator would see.
            for (const std::string& place : places) EXPECT_FALSE(std::filesystem::exists(place)) << place;
        }
    }
}

}  // namespace
}  // namespace vantrel

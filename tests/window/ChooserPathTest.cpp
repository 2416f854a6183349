// The choosers of files and folders: the real GTK choosers give the window the file system's bytes
// (a folder named with the Latin-1 byte 0xE9 works like any other), and a chooser's answer that
// holds no path is told and writes nothing.
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <wx/strconv.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "WindowFixture.h"
#include "base/QtfEscape.h"
#include "results/ui/ResultGrid.h"
#include "shell/ui/WxDialogs.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

// A text GTK hands over, freed.
std::string Take(char* text) {
    std::string s = text ? text : "";
    g_free(text);
    return s;
}

// The GTK file chooser dialog on the screen, if any.
GtkFileChooser* OpenChooser() {
    GtkFileChooser* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_FILE_CHOOSER(w->data) && GTK_IS_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            found = GTK_FILE_CHOOSER(w->data);
    g_list_free(windows);
    return found;
}

// Answers the GTK file choosers as they open, one answer each, in order, as a user would: it goes
// to `target` (the folder of a folder chooser, the file of an open chooser, the folder of a save
// chooser, where it types `typed` as the name; an empty target or name keeps what the chooser
// shows) and accepts. A chooser that does not get there within seconds is cancelled.
class ChooserAnswers {
public:
    struct Answer {
        Answer(std::string target = {}, std::string typed = {}) : target(std::move(target)), typed(std::move(typed)) {}
        std::string target, typed;
        std::string openedIn;  // the folder the chooser showed when it opened
        bool accepted = false;
    };
    explicit ChooserAnswers(std::vector<Answer> answers) : answers_(std::move(answers)) {
        source_ = g_timeout_add(40, &ChooserAnswers::Poll, this);
    }
    ~ChooserAnswers() {
        if (source_) g_source_remove(source_);
        if (answered_) g_object_remove_weak_pointer(G_OBJECT(answered_), reinterpret_cast<gpointer*>(&answered_));
    }
    const Answer& operator[](std::size_t i) const { return answers_.at(i); }

private:
    std::string Expected(GtkFileChooser* fc, const Answer& a) const {
        if (gtk_file_chooser_get_action(fc) != GTK_FILE_CHOOSER_ACTION_SAVE) return a.target;
        const std::string folder = a.target.empty() ? a.openedIn : a.target;
        const std::string name = a.typed.empty() ? Take(gtk_file_chooser_get_current_name(fc)) : a.typed;
        return folder + "/" + name;
    }

    static gboolean Poll(gpointer data) {
        auto* self = static_cast<ChooserAnswers*>(data);
        if (self->next_ >= self->answers_.size()) {
            self->source_ = 0;
            return G_SOURCE_REMOVE;
        }
        GtkFileChooser* fc = OpenChooser();
        if (!fc || fc == self->answered_) return G_SOURCE_CONTINUE;
        Answer& a = self->answers_[self->next_];
        if (self->tries_++ == 0) {
            // The chooser names its folder once it has gone there.
            a.openedIn = Take(gtk_file_chooser_get_current_folder(fc));
            if (a.openedIn.empty() && self->waited_++ < 50) self->tries_ = 0;
        } else if (Take(gtk_file_chooser_get_filename(fc)) == self->Expected(fc, a)) {
            a.accepted = true;
            self->Done(fc, GTK_RESPONSE_ACCEPT);
        } else if (self->tries_ > 150) {
            self->Done(fc, GTK_RESPONSE_CANCEL);
        } else if (self->tries_ == 2) {
            switch (gtk_file_chooser_get_action(fc)) {
                case GTK_FILE_CHOOSER_ACTION_SAVE:
                    if (!a.target.empty()) gtk_file_chooser_set_current_folder(fc, a.target.c_str());
                    if (!a.typed.empty()) gtk_file_chooser_set_current_name(fc, a.typed.c_str());
                    break;
                default:
                    gtk_file_chooser_set_filename(fc, a.target.c_str());
                    break;
            }
        }
        return G_SOURCE_CONTINUE;
    }

    void Done(GtkFileChooser* fc, int response) {
        // Known until it is gone: the next chooser may be made at the same address.
        if (answered_) g_object_remove_weak_pointer(G_OBJECT(answered_), reinterpret_cast<gpointer*>(&answered_));
        answered_ = fc;
        g_object_add_weak_pointer(G_OBJECT(answered_), reinterpret_cast<gpointer*>(&answered_));
        tries_ = waited_ = 0;
        ++next_;
        gtk_dialog_response(GTK_DIALOG(fc), response);
    }

    std::vector<Answer> answers_;
    std::size_t next_ = 0;
    int tries_ = 0, waited_ = 0;
    GtkFileChooser* answered_ = nullptr;
    guint source_ = 0;
};

class ChooserPathTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        latin1 = exeDir + "/exp\xE9";
        ASSERT_EQ(::mkdir(latin1.c_str(), 0755), 0);
    }

    static bool IsFile(const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0;
    }

    static std::string Slurp(const std::string& path) {
        std::string bytes;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
            std::fclose(f);
        }
        return bytes;
    }

    static void Put(const std::string& path, const std::string& bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    std::string latin1;  // exeDir's folder "exp" + the Latin-1 byte of "é"
};

using Answer = ChooserAnswers::Answer;

// The files the open GTK chooser lists once it shows `folder`, as the user sees them under its
// file type; the chooser is then cancelled.
class ChooserListing {
public:
    explicit ChooserListing(std::string folder) : folder_(std::move(folder)) {
        source_ = g_timeout_add(40, &ChooserListing::Poll, this);
    }
    ~ChooserListing() {
        if (source_) g_source_remove(source_);
    }
    std::vector<std::string> files;  // sorted
    bool done = false;

private:
    static void FindTreeViews(GtkWidget* w, gpointer out) {
        if (GTK_IS_TREE_VIEW(w)) static_cast<std::vector<GtkTreeView*>*>(out)->push_back(GTK_TREE_VIEW(w));
        if (GTK_IS_CONTAINER(w)) gtk_container_forall(GTK_CONTAINER(w), &ChooserListing::FindTreeViews, out);
    }

    // The paths of the files the lists show.
    static std::vector<std::string> Listed(GtkWidget* dialog) {
        std::vector<GtkTreeView*> views;
        FindTreeViews(dialog, &views);
        std::vector<std::string> paths;
        for (GtkTreeView* view : views) {
            GtkTreeModel* model = gtk_tree_view_get_model(view);
            GtkTreeIter it;
            if (!model) continue;
            int fileColumn = -1;
            for (int c = 0; c < gtk_tree_model_get_n_columns(model) && fileColumn < 0; ++c)
                if (g_type_is_a(gtk_tree_model_get_column_type(model, c), G_TYPE_FILE)) fileColumn = c;
            if (fileColumn < 0 || !gtk_tree_model_get_iter_first(model, &it)) continue;
            do {
                GValue v = G_VALUE_INIT;
                gtk_tree_model_get_value(model, &it, fileColumn, &v);
                if (G_VALUE_HOLDS(&v, G_TYPE_FILE) && g_value_get_object(&v)) {
                    char* path = g_file_get_path(G_FILE(g_value_get_object(&v)));
                    if (path) paths.push_back(path);
                    g_free(path);
                }
                g_value_unset(&v);
            } while (gtk_tree_model_iter_next(model, &it));
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    static gboolean Poll(gpointer data) {
        auto* self = static_cast<ChooserListing*>(data);
        GtkFileChooser* chooser = OpenChooser();
        if (!chooser) return G_SOURCE_CONTINUE;
        GtkWidget* dialog = GTK_WIDGET(chooser);
        const bool there = Take(gtk_file_chooser_get_current_folder(chooser)) == self->folder_;
        // The listing fills in the background: it counts once it has stayed the same a while.
        std::vector<std::string> listed = there ? Listed(dialog) : std::vector<std::string>{};
        if (there && !listed.empty() && listed == self->files) ++self->same_;
        else self->same_ = 0;
        self->files = std::move(listed);
        if (self->same_ >= 10 || ++self->polls_ > 250) {
            self->done = self->same_ >= 10;
            self->source_ = 0;
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
            return G_SOURCE_REMOVE;
        }
        return G_SOURCE_CONTINUE;
    }

    std::string folder_;
    int same_ = 0, polls_ = 0;
    guint source_ = 0;
};

std::string Message(const std::string& title) {
    return "[* " + QtfEscape(title) + "]&The chooser did not give back the path of your choice.&Nothing was done.";
}

// Counts GTK's complaints (a function handed a widget it does not take) while it lives.
class GtkCriticals {
public:
    GtkCriticals() {
        for (const char* domain : {"Gtk", "GLib-GObject"})
            handlers_.push_back({domain, g_log_set_handler(domain, G_LOG_LEVEL_CRITICAL, &GtkCriticals::Count, this)});
    }
    ~GtkCriticals() {
        for (const auto& [domain, id] : handlers_) g_log_remove_handler(domain, id);
    }
    int count = 0;

private:
    static void Count(const gchar*, GLogLevelFlags, const gchar*, gpointer self) { ++static_cast<GtkCriticals*>(self)->count; }
    std::vector<std::pair<const char*, guint>> handlers_;
};

}  // namespace

// The conversion the choosers use both ways, and the toolkit's own answer as wxWidgets makes it
// from a file name (its file-name conversion): the bytes come back exactly.
TEST_F(ChooserPathTest, FileNameConversionGivesBackTheFileSystemsBytes) {
    vantrel3& w = OpenWindow();
    const std::string paths[] = {
        latin1, latin1 + "/a\xE9.csv", "/tmp/caf\xC3\xA9", "/tmp/\xFF\xFE\x80", "/tmp/plain name", "/tmp/back\\slash",
        "/tmp/a\\351b",
        "/tmp/a\xF4\x80\x83\xA9" "b",  // U+1000E9, the character the conversion could make of 0xE9
    };
    GtkCriticals criticals;
    for (const std::string& p : paths) {
        EXPECT_EQ(PathFromWx(PathToWx(p)), p);
        const wxString asTheToolkitGivesIt(p.c_str(), *wxConvFileName);
        EXPECT_EQ(PathFromWx(asTheToolkitGivesIt), p);
        // A window that is no chooser has no file name of its own: the toolkit's answer counts.
        EXPECT_EQ(ChosenPath(w, asTheToolkitGivesIt), p);
    }
    EXPECT_EQ(PathFromWx(wxString()), "");
    EXPECT_EQ(ChosenPath(w, wxString()), "");
    // The main window is asked for no chooser's file name.
    EXPECT_EQ(criticals.count, 0);
}

// The GTK choosers themselves, answered as a user answers them: every kind gives back the bytes
// of a folder whose name is not UTF-8, and opens in such a folder when asked to.
TEST_F(ChooserPathTest, GtkChoosersGiveBackTheBytesOfALatin1Folder) {
    vantrel3& w = OpenWindow();
    Put(latin1 + "/a.csv", "Name\nx\n");
    Put(latin1 + "/gro\xDF.csv", "Name\nx\n");
    WxDialogs choosers(&w);
    const std::string csv = "CSV files (*.csv)|*.csv";
    struct Case {
        const char* what;
        std::function<std::optional<std::string>()> choose;
        ChooserAnswers::Answer answer;
        std::string expected, openedIn;
    };
    const Case cases[] = {
        {"folder", [&] { return choosers.ChooseFolder("Pick", exeDir); }, {latin1}, latin1, exeDir},
        {"folder starting there", [&] { return choosers.ChooseFolder("Pick", latin1); }, {exeDir}, exeDir, latin1},
        {"file to read", [&] { return choosers.ChooseOpenFile("Pick", latin1, csv); }, {latin1 + "/a.csv"},
         latin1 + "/a.csv", latin1},
        // A file whose own name is not UTF-8, not only its folder's.
        {"file to read, named in Latin-1", [&] { return choosers.ChooseOpenFile("Pick", latin1, csv); },
         {latin1 + "/gro\xDF.csv"}, latin1 + "/gro\xDF.csv", latin1},
        {"file to write, typed", [&] { return choosers.ChooseSaveFile("Pick", exeDir, "", csv); }, {latin1, "out.csv"},
         latin1 + "/out.csv", exeDir},
        {"file to write, as offered", [&] { return choosers.ChooseSaveFile("Pick", latin1, "prev.csv", csv); }, {},
         latin1 + "/prev.csv", latin1},
    };
    for (const Case& c : cases) {
        ChooserAnswers answers({c.answer});
        const std::optional<std::string> got = c.choose();
        ASSERT_TRUE(answers[0].accepted) << c.what;
        EXPECT_EQ(answers[0].openedIn, c.openedIn) << c.what;
        ASSERT_TRUE(got.has_value()) << c.what;
        EXPECT_EQ(*got, c.expected) << c.what;
    }
}

// As a user works: a search folder, both exports and a split, all in a folder named with a
// Latin-1 byte, chosen in the GTK choosers.
TEST_F(ChooserPathTest, EveryCommandWorksInALatin1FolderChosenInTheGtkChoosers) {
    std::string rows = "Name,Town,Note\n";
    for (int i = 0; i < 60; ++i) rows += "Smith" + std::to_string(i) + ",Leeds," + std::string(60, 'n') + "\n";
    Put(latin1 + "/people.csv", rows);
    realChoosers = true;
    vantrel3& w = OpenWindow();

    {
        ChooserAnswers answers({Answer(latin1)});
        w.ChooseSearchFolder();
        ASSERT_TRUE(answers[0].accepted);
    }
    EXPECT_EQ(w.lastfolder, latin1);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Update Index?"});  // answered No
    TypeText(w.criteria, "smith1");
    PressEnter(w.criteria);
    Pump(50);
    ASSERT_EQ(w.grid->GetNumberRows(), 12);  // the title row, Smith1 and Smith10..19
    EXPECT_EQ(w.grid->Model().Cell(1, 0), latin1 + "/people.csv");

    {
        ChooserAnswers answers({Answer(latin1)});
        w.SaveResultsToFiles();
        ASSERT_TRUE(answers[0].accepted);
        EXPECT_EQ(answers[0].openedIn, latin1);  // the chooser starts in the search folder chosen last
    }
    const std::string exported = Slurp(latin1 + "/search_results/result-people.csv");
    EXPECT_EQ(exported.rfind("\"Source\",\"Row\",\"Name\",\"Town\",\"Note\"\r\n\"" + latin1 + "/people.csv\",\"2\",", 0),
              0u)
        << exported;
    EXPECT_EQ(messages.Texts().back(), "Saved results to " + QtfEscape(latin1 + "/search_results"));

    {
        ChooserAnswers answers({Answer(latin1, "all")});
        w.SaveResultsAs();
        ASSERT_TRUE(answers[0].accepted);
    }
    EXPECT_EQ(w.savefile, latin1 + "/all.csv");
    EXPECT_EQ(Slurp(latin1 + "/all.csv").rfind("\"A\",\"B\",\"C\"", 0), 0u);

    // Every split makes the default folder in the home folder: the test's own.
    w.homedir = exeDir + "/home";
    ASSERT_EQ(::mkdir(w.homedir.c_str(), 0755), 0);
    {
        ChooserAnswers answers({Answer(latin1 + "/people.csv"), Answer(latin1)});
        w.SplitFile();
        ASSERT_TRUE(answers[0].accepted);
        ASSERT_TRUE(answers[1].accepted);
    }
    EXPECT_EQ(w.splitfolder, latin1);
    EXPECT_EQ(Slurp(latin1 + "/people_split/people_1.csv").rfind("Name,Town,Note\nSmith0,", 0), 0u);
    EXPECT_TRUE(IsFile(latin1 + "/people_split/people_2.csv"));
    EXPECT_TRUE(IsFile(w.homedir + "/VTL-SPLIT"));
    EXPECT_EQ(messages.Texts().size(), 2u) << messages.Texts().back();
}

// A CSV file whose own name is not UTF-8 is listed under the file type "*.csv" like any other
// (GTK shows such a name with a note after it, so the mask on the shown name alone misses it);
// names of another type stay out of the list.
TEST_F(ChooserPathTest, TheOpenChooserListsACsvFileNamedInLatin1) {
    vantrel3& w = OpenWindow();
    for (const char* name : {"/a.csv", "/gro\xDF.csv", "/b.txt", "/gro\xDF.txt", "/gro\xDF.csv.bak"})
        Put(latin1 + name, "Name\nx\n");
    WxDialogs choosers(&w);
    ChooserListing listing(latin1);
    EXPECT_EQ(choosers.ChooseOpenFile("Pick", latin1, "CSV files (*.csv)|*.csv"), std::nullopt);
    ASSERT_TRUE(listing.done);
    EXPECT_EQ(listing.files, (std::vector<std::string>{latin1 + "/a.csv", latin1 + "/gro\xDF.csv"}));
}

// A chooser answered without a path (the toolkit could not name the choice): each command says
// so, writes nothing anywhere and keeps its folders; never the root's "/search_results", the
// working folder's ".csv" or the default split folder.
TEST_F(ChooserPathTest, AChoiceWithoutAPathIsToldAndWritesNothing) {
    const std::string probe = "vantrel-probe-" + std::to_string(::getpid());
    Put(latin1 + "/" + probe + ".csv", "Name\n" + std::string(3000, 'x') + "\n");
    vantrel3& w = OpenWindow();
    w.homedir = exeDir + "/home";
    ASSERT_EQ(::mkdir(w.homedir.c_str(), 0755), 0);
    w.grid->AddResultLines({R"("Source","Row","Name")", "\"" + latin1 + "/" + probe + ".csv\",\"1\",\"x\""}, false);
    w.grid->FinishSearch();
    w.lastfolder = latin1;
    w.basepathedit->ChangeValue(PathToWx(latin1));
    w.splitfolder = latin1;
    const bool dotCsvBefore = IsFile(".csv");
    const bool rootFolderBefore = IsFile("/search_results");

    struct Case {
        const char* title;
        std::function<void()> answerEmpty;
        void (vantrel3::*command)();
    };
    const Case cases[] = {
        {"Select Top Search Folder", [&] { dialogs.folders = {""}; }, &vantrel3::ChooseSearchFolder},
        {"Select Export Path", [&] { dialogs.folders = {""}; }, &vantrel3::SaveResultsToFiles},
        {"Save As csv file", [&] { dialogs.saveFiles = {""}; }, &vantrel3::SaveResultsAs},
        {"Select file to split", [&] { dialogs.openFiles = {""}; }, &vantrel3::SplitFile},
        {"Select where to save files",
         [&] {
             dialogs.openFiles = {latin1 + "/" + probe + ".csv"};
             dialogs.folders = {""};
         },
         &vantrel3::SplitFile},
    };
    for (const Case& c : cases) {
        messages.log.clear();
        c.answerEmpty();
        (w.*c.command)();
        // (No ASSERT here: the stray files below are taken away whatever happens.)
        EXPECT_EQ(messages.log.size(), 1u) << c.title;
        if (messages.log.empty()) continue;
        EXPECT_EQ(messages.log[0].kind, RecordingMessageSink::Kind::Warning) << c.title;
        EXPECT_EQ(messages.log[0].qtf, Message(c.title));
    }
    EXPECT_EQ(w.lastfolder, latin1);
    EXPECT_EQ(PathFromWx(w.basepathedit->GetValue()), latin1);
    EXPECT_EQ(w.splitfolder, latin1);
    EXPECT_EQ(w.savefile, "");
    EXPECT_FALSE(IsFile(latin1 + "/search_results"));
    EXPECT_FALSE(IsFile(latin1 + "/" + probe + "_split"));
    // Files written where the user never pointed are checked, then taken away again.
    EXPECT_FALSE(IsFile(w.homedir + "/VTL-SPLIT"));
    const std::string stray[] = {"/search_results/result-" + probe + ".csv"};
    for (const std::string& path : stray) {
        EXPECT_FALSE(IsFile(path)) << path;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    if (!dotCsvBefore) {
        EXPECT_FALSE(IsFile(".csv"));
        ::unlink(".csv");
    }
    if (!rootFolderBefore) ::rmdir("/search_results");
}

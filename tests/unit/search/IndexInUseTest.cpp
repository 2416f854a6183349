// "csvindex.db" locked by another program: a session left closed at start is opened when a
// search needs it, a locked index is reported as in use (not as incomplete), and a rebuild never
// replaces a file that another program is using.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "../../common/FileContents.h"
#include "IndexSearchFixture.h"
#include "search/SqliteIndexLookup.h"

using namespace vantrel;
using vantrel::testing::Entries;
using vantrel::testing::Slurp;
using vantrel::testing::IndexSearchFixture;

namespace {

// Another process that runs `sql` on the database and keeps what it holds (a transaction, or a
// read in progress with its statement left unfinished) until Release().
class ForeignLock {
public:
    // `idle`: runs every statement of `sql` to its end instead, and keeps only the connection.
    ForeignLock(const std::string& dbfile, const std::string& sql, bool idle = false) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            char ok = '0';
            sqlite3* db = nullptr;
            sqlite3_stmt* st = nullptr;
            if (sqlite3_open_v2(dbfile.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
                if (idle) {
                    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) ok = '1';
                } else if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
                    const int rc = sqlite3_step(st);
                    if (rc == SQLITE_ROW || rc == SQLITE_DONE) ok = '1';
                }
            }
            (void)!::write(ready[1], &ok, 1);
            char c;
            (void)!::read(release[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char ok = '0';
        held_ = ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
        release_ = release[1];
    }
    ~ForeignLock() { Release(); }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    bool Held() const { return held_; }
    void Release() {
        if (pid_ <= 0) return;
        ::close(release_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

struct IndexInUse : IndexSearchFixture {
    std::string file;
    void SetUp() override {
        IndexSearchFixture::SetUp();
        file = Write("a.csv", "Name,City\nAnn,Oslo\nBob,Rome\n");
        Build();
    }
    // As the window is left when another program held the file locked while it started.
    void CloseAsAtAStartUnderALock() {
        index.build.db.Close();
        ForeignLock lock(index.build.dbfile, "BEGIN EXCLUSIVE");
        ASSERT_TRUE(lock.Held());
        EXPECT_FALSE(index.build.db.Open(index.build.dbfile));
        EXPECT_TRUE(IsBusyFailure(index.build.db.LastErrorCode())) << index.build.db.LastError();
        index.build.db.ClearError();
        ASSERT_FALSE(index.build.db.IsOpen());
    }
};

TEST_F(IndexInUse, ASessionLeftClosedAtStartIsOpenedForTheSearch) {
    CloseAsAtAStartUnderALock();
    for (int lookup : {kContains, kSqlite}) {
        SCOPED_TRACE(lookup);
        SqliteIndexLookup sqlite(index, dir.path() + "/home");
        sqlite.AttachTo(searcher);
        Run(lookup == kSqlite ? "name = 'Ann'" : "ann", lookup);
        EXPECT_TRUE(host.messages.questions.empty());
        EXPECT_TRUE(host.messages.warnings.empty());
        EXPECT_TRUE(host.messages.information.empty());
        EXPECT_EQ(HitRows(), std::vector<std::string>{"1"});
        EXPECT_EQ(index.rebuilds, 0);
        EXPECT_TRUE(index.build.db.IsOpen());
    }
}

struct LockedCase {
    const char* name;
    bool closedAtStart;
    int lookup;
    bool lockedAtTheFirstFile = false;  // after the count of files, when the first file begins
};
void PrintTo(const LockedCase& c, std::ostream* os) { *os << c.name; }

class IndexLocked : public IndexInUse, public ::testing::WithParamInterface<LockedCase> {};

// While the lock is held every kind of index search says so once, offers no rebuild and ends.
TEST_P(IndexLocked, IsReportedAsInUseNotAsIncomplete) {
    // With the lock taken before the count of files, the index of one file would otherwise be
    // found incomplete.
    if (!GetParam().lockedAtTheFirstFile) Write("b.csv", "Name,City\nAnn,Rome\n");
    if (GetParam().closedAtStart) CloseAsAtAStartUnderALock();
    SqliteIndexLookup sqlite(index, dir.path() + "/home");
    sqlite.AttachTo(searcher);
    std::unique_ptr<ForeignLock> lock;
    const auto take = [&] { lock = std::make_unique<ForeignLock>(index.build.dbfile, "BEGIN EXCLUSIVE"); };
    if (GetParam().lockedAtTheFirstFile)
        host.onEvents = [&](int) {
            if (!lock) take();
        };
    else
        take();
    host.messages.answer = true;  // a rebuild offer would be accepted
    Run(GetParam().lookup == kSqlite ? "name = 'Ann'" : "ann", GetParam().lookup);
    ASSERT_TRUE(lock && lock->Held());
    EXPECT_EQ(host.messages.warnings, std::vector<std::string>{kIndexInUseSearch});
    EXPECT_TRUE(host.messages.questions.empty());
    EXPECT_TRUE(host.messages.information.empty());
    EXPECT_EQ(index.rebuilds, 0);
    EXPECT_EQ(search.resultcount(), 0);
    EXPECT_EQ(host.CallsStartingWith("finishgrid").size(), 1u);

    // Once the other program lets go, the next search runs as ever.
    lock->Release();
    host.messages.warnings.clear();
    host.messages.answer = false;
    Run(GetParam().lookup == kSqlite ? "name = 'Ann'" : "ann", GetParam().lookup);
    EXPECT_TRUE(host.messages.warnings.empty());
    EXPECT_EQ(HitRows(), std::vector<std::string>{"1"});
}

INSTANTIATE_TEST_SUITE_P(Cases, IndexLocked,
                         ::testing::Values(LockedCase{"OpenSessionContains", false, kContains},
                                           LockedCase{"ClosedSessionContains", true, kContains},
                                           LockedCase{"OpenSessionSqlite", false, kSqlite},
                                           LockedCase{"ClosedSessionSqlite", true, kSqlite},
                                           LockedCase{"AtTheFirstFileContains", false, kContains, true},
                                           LockedCase{"AtTheFirstFileSqlite", false, kSqlite, true}),
                         [](const ::testing::TestParamInfo<LockedCase>& p) { return std::string(p.param.name); });

struct HolderCase {
    const char* name;
    const char* sql;
};
void PrintTo(const HolderCase& c, std::ostream* os) { *os << c.name; }

class RebuildWhileInUse : public IndexInUse, public ::testing::WithParamInterface<HolderCase> {};

// A rebuild never starts on a file another program reads or writes: the file keeps every byte,
// nothing is left beside it, and the user is told why.
TEST_P(RebuildWhileInUse, KeepsTheFileAsItIs) {
    Write("b.csv", "Name,City\nAnn,Rome\n");
    const std::string before = Slurp(index.build.dbfile);
    index.indexedrecords = 2;
    ForeignLock lock(index.build.dbfile, GetParam().sql);
    ASSERT_TRUE(lock.Held());
    const int events = index.build.events;
    FolderScan scan;
    EXPECT_FALSE(index.RebuildIndex(scan));
    EXPECT_EQ(index.build.messages.warnings, std::vector<std::string>{kIndexInUseBuild});
    EXPECT_TRUE(index.build.messages.infos.empty());
    // Told before the folder was scanned, not after a whole build thrown away.
    EXPECT_EQ(index.build.events, events);
    lock.Release();
    EXPECT_EQ(Slurp(index.build.dbfile), before);
    EXPECT_EQ(index.indexedrecords, 2);
    EXPECT_EQ(Entries(dir.path() + "/include"), std::vector<std::string>{"csvindex.db"});
    // The controls are given back.
    EXPECT_TRUE(index.build.enabled[Control::searchbutton]);
    EXPECT_TRUE(index.build.enabled[Control::menu]);
}

INSTANTIATE_TEST_SUITE_P(Cases, RebuildWhileInUse,
                         ::testing::Values(HolderCase{"Reading", "SELECT * FROM table1"},
                                           HolderCase{"Writing", "BEGIN IMMEDIATE"},
                                           HolderCase{"Exclusive", "BEGIN EXCLUSIVE"}),
                         [](const ::testing::TestParamInfo<HolderCase>& p) { return std::string(p.param.name); });

// Another program that starts reading while the build runs still has the old file when the new
// one would take its name: the build keeps the old index and throws its own work away.
TEST_F(IndexInUse, ALockTakenDuringTheBuildKeepsTheOldIndex) {
    Write("b.csv", "Name,City\nAnn,Rome\n");
    const std::string before = Slurp(index.build.dbfile);
    std::unique_ptr<ForeignLock> lock;
    index.build.onEvents = [&] {
        if (!lock) lock = std::make_unique<ForeignLock>(index.build.dbfile, "SELECT * FROM table1");
    };
    FolderScan scan;
    EXPECT_FALSE(index.RebuildIndex(scan));
    ASSERT_TRUE(lock && lock->Held());
    EXPECT_EQ(index.build.messages.warnings, std::vector<std::string>{kIndexInUseBuild});
    lock->Release();
    EXPECT_EQ(Slurp(index.build.dbfile), before);
    EXPECT_EQ(Entries(dir.path() + "/include"), std::vector<std::string>{"csvindex.db"});

    // With the file free again the rebuild goes through.
    index.build.onEvents = nullptr;
    index.build.messages.warnings.clear();
    EXPECT_TRUE(index.RebuildIndex(scan));
    EXPECT_TRUE(index.build.messages.warnings.empty());
    EXPECT_NE(Slurp(index.build.dbfile), before);
}

// Another program that put the index in WAL mode and keeps it open: the file is in use although
// no lock on it shows that, and the new index must not take its name (the other program's WAL
// beside it would then be read as the new file's).
TEST_F(IndexInUse, AReaderInWalModeKeepsTheOldIndex) {
    Write("b.csv", "Name,City\nAnn,Rome\n");
    ForeignLock lock(index.build.dbfile, "PRAGMA journal_mode = WAL; SELECT count(*) FROM table1;", true);
    ASSERT_TRUE(lock.Held());
    const std::string before = Slurp(index.build.dbfile);
    FolderScan scan;
    EXPECT_FALSE(index.RebuildIndex(scan));
    EXPECT_EQ(index.build.messages.warnings, std::vector<std::string>{kIndexInUseBuild});
    lock.Release();
    EXPECT_TRUE(Slurp(index.build.dbfile) == before) << "the old index changed";

    // Once it has gone, the rebuild goes through and the index reads back whole.
    index.build.messages.warnings.clear();
    EXPECT_TRUE(index.RebuildIndex(scan));
    EXPECT_TRUE(index.build.messages.warnings.empty());
    // No WAL of the old file is left beside the new one.
    EXPECT_EQ(Entries(dir.path() + "/include"), std::vector<std::string>{"csvindex.db"});
    SqliteSession check;
    ASSERT_TRUE(check.Open(index.build.dbfile));
    SqliteStatement st = check.Prepare("PRAGMA integrity_check");
    ASSERT_TRUE(st.Next());
    EXPECT_EQ(st.Text(0), "ok");
    st.Finalize();
    SqliteStatement rows = check.Prepare("SELECT count(*) FROM filelist");
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Text(0), "2");
}

}  // namespace

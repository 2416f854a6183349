/*
 * Builds the "Show table info" report from the index's filelist table: each filelist row becomes
 * an entry through TableInfoEntry and TableInfoTitles, then, only when there is an entry,
 * CountIndexedRecords sums the data tables' rows. Failures stay on the session during a pass and
 * are cleared after it, so a missing column reads as empty text and a missing table as 0.
 */
#include "index/TableInfo.h"

#include "index/IndexFormat.h"
#include "index/Sqlite.h"

namespace vantrel {

namespace {

// Every occurrence of `what` replaced by `with`, left to right, as one pass.
std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    // Searching resumes after each match, so replaced text is never searched again:
    // ReplaceAll("aaa", "aa", "b") gives "ba".
    for (size_t hit; (hit = text.find(what, at)) != std::string_view::npos; at = hit + what.size()) {
        out.append(text.substr(at, hit - at));
        out.append(with);
    }
    out.append(text.substr(at));
    return out;
}

std::string_view FileNameOf(std::string_view path) {
    // Only a slash separates folders here: "dir/a.csv" gives "a.csv", and a name without a slash
    // comes back whole.
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

int64_t CountIndexedRecords(SqliteSession& db) {
    if (!db.IsOpen()) return 0;
    // Every name is read before the first count, so no statement stays open over `filelist`.
    std::vector<std::string> tables;
    {
        SqliteStatement st = db.Prepare("SELECT * FROM filelist ");
        while (st.Next()) tables.push_back(st.Text("ftable"));
    }
    int64_t total = 0;
    for (const std::string& name : tables) {
        // Each count starts from a cleared error, so a missing table adds nothing and leaves no
        // error behind.
        db.ClearError();
        // The name comes from the file, not from the program: quoted, it can only name a table.
        SqliteStatement st = db.Prepare("SELECT COUNT(*) FROM " + QuoteIdentifier(name) + " ;");
        if (st.Next()) total += st.Int(0);
    }
    db.ClearError();
    return total;
}

std::string TableInfoTitles(std::string_view ftitles) {
    // For example "|vtl_a|vtl_b|frow|" becomes "|a|b|frow|", then "|a|b|", then ", a, b, ", and
    // the cut leaves " a, b".
    std::string t = ReplaceAll(ftitles, "vtl_", "");
    t = ReplaceAll(t, "|frow", "");
    t = ReplaceAll(t, "|", ", ");
    // Shorter texts give nothing, which also keeps the length t.size() - 3 from wrapping.
    if (t.size() < 4) return {};
    return t.substr(1, t.size() - 3);
}

std::string TableInfoEntry(std::string_view ftable, std::string_view fpath, std::string_view ftitles,
                           std::string_view frecs) {
    std::string e = "    Table: ";
    e.append(ftable);
    e.append(" \n");
    e.append(TableInfoTitles(ftitles));
    e.append("\n\n    Source: ");
    e.append(FileNameOf(fpath));
    e.append("\n    sha1: ");
    e.append(frecs);
    e.append("\n");
    e.append(69, '-');
    e.append("\n\n\n");
    return e;
}

TableInfoReport MakeTableInfoReport(SqliteSession& db) {
    TableInfoReport report;
    if (db.IsOpen()) {
        db.ClearError();
        SqliteStatement st = db.Prepare("SELECT * FROM 'filelist' ");
        while (st.Next())
            report.entries.push_back(TableInfoEntry(st.Text("ftable"), st.Text("fpath"), st.Text("ftitles"),
                                                    st.Text("frecs")));
        db.ClearError();
    }
    report.text = "     Database Table Information       \n\n";
    if (report.entries.empty()) {
        report.text += " No table info available \n";
        return report;
    }
    for (const std::string& e : report.entries) {
        report.text += e;
        report.text += "\n";
    }
    // Counted only when entries were found, so total stays unset for an empty filelist.
    report.total = CountIndexedRecords(db);
    report.text += "\n Total Records: " + std::to_string(*report.total) + "\n";
    return report;
}

}  // namespace vantrel

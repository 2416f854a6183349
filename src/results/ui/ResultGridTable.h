#pragma once
// The wx grid's view of the result model: cells become wxString only when the grid draws them,
// so the grid's memory and fill time do not grow with a conversion of every hit.
#include <wx/grid.h>

#include <cstdint>
#include <map>
#include <string_view>

#include "results/ResultGridModel.h"

namespace vantrel {

class ResultGridTable : public wxGridTableBase {
public:
    explicit ResultGridTable(const ResultGridModel& model);
    ~ResultGridTable() override;

    int GetNumberRows() override;
    int GetNumberCols() override;
    bool IsEmptyCell(int row, int col) override;
    wxString GetValue(int row, int col) override;
    // The user cannot change results.
    void SetValue(int row, int col, const wxString& value) override {}
    wxString GetColLabelValue(int col) override;
    wxString GetRowLabelValue(int row) override;
    bool CanHaveAttributes() override { return true; }
    // Colours come from the model: a title row's colour over the whole row, else the column's.
    // Computed here because wxGrid's own merge lets column attributes beat row attributes.
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;

private:
    bool Inside(int row, int col) const;
    const ResultGridModel& model_;
    // One shared attribute per colour in use.
    std::map<std::uint32_t, wxGridCellAttr*> attrs_;
};

}  // namespace vantrel

#include "results/ui/ClipboardBytes.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <cstring>
#include <vector>

namespace vantrel {

namespace {

// Offers the same bytes under every name a program may ask text by: toolkits ask UTF8_STRING,
// browsers and terminals text/plain;charset=utf-8 or text/plain, older X programs STRING or TEXT.
class ByteTextDataObject : public wxDataObject {
public:
    ByteTextDataObject(std::string bytes, ClipboardEncoding encoding) : bytes_(std::move(bytes)) {
        for (const char* name : ClipboardTextTargets(encoding)) formats_.emplace_back(wxString(name));
    }

    wxDataFormat GetPreferredFormat(Direction) const override { return formats_.front(); }
    size_t GetFormatCount(Direction) const override { return formats_.size(); }
    void GetAllFormats(wxDataFormat* formats, Direction) const override {
        for (std::size_t i = 0; i < formats_.size(); ++i) formats[i] = formats_[i];
    }
    size_t GetDataSize(const wxDataFormat&) const override { return bytes_.size(); }
    bool GetDataHere(const wxDataFormat&, void* buf) const override {
        if (!bytes_.empty()) std::memcpy(buf, bytes_.data(), bytes_.size());
        return true;
    }
    bool SetData(const wxDataFormat&, size_t len, const void* buf) override {
        bytes_.assign(static_cast<const char*>(buf), len);
        return true;
    }

private:
    std::string bytes_;
    std::vector<wxDataFormat> formats_;
};

}  // namespace

std::vector<const char*> ClipboardTextTargets(ClipboardEncoding encoding) {
    if (encoding == ClipboardEncoding::Utf8)
        return {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING", "TEXT"};
    // Bytes in the system character set are no UTF-8, whatever the names that say so.
    return {"text/plain", "STRING", "TEXT"};
}

bool PutClipboardText(const std::string& bytes, ClipboardEncoding encoding) {
    wxClipboardLocker locker;
    if (!locker) return false;
    wxTheClipboard->Clear();
    return wxTheClipboard->SetData(new ByteTextDataObject(bytes, encoding));
}

}  // namespace vantrel

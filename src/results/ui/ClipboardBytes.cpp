#include "results/ui/ClipboardBytes.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <cstring>

namespace vantrel {

namespace {

class ByteTextDataObject : public wxDataObjectSimple {
public:
    ByteTextDataObject(std::string bytes, const wxDataFormat& format)
        : wxDataObjectSimple(format), bytes_(std::move(bytes)) {}

    size_t GetDataSize() const override { return bytes_.size(); }
    bool GetDataHere(void* buf) const override {
        if (!bytes_.empty()) std::memcpy(buf, bytes_.data(), bytes_.size());
        return true;
    }
    bool SetData(size_t len, const void* buf) override {
        bytes_.assign(static_cast<const char*>(buf), len);
        return true;
    }

private:
    std::string bytes_;
};

}  // namespace

bool PutClipboardText(const std::string& bytes, ClipboardEncoding encoding) {
    wxClipboardLocker locker;
    if (!locker) return false;
    wxTheClipboard->Clear();
    const wxDataFormat format(encoding == ClipboardEncoding::Utf8 ? wxDF_UNICODETEXT : wxDF_TEXT);
    return wxTheClipboard->SetData(new ByteTextDataObject(bytes, format));
}

}  // namespace vantrel

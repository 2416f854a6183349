// The build puts a real help document and a real icon in the include folder: Help opens the
// one, the desktop entry names the other.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

uint32_t BigEndian32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

TEST(IncludeFilesTest, HelpIsACompletePdf) {
    const std::string pdf = Slurp(std::string(VANTREL_BUILD_INCLUDE) + "/help.pdf");
    ASSERT_GT(pdf.size(), 1000u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // A document cut short has no trailer.
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 32), std::string::npos);
    EXPECT_NE(pdf.find("/Type /Page"), std::string::npos);
}

TEST(IncludeFilesTest, IconIsA64PixelPng) {
    const std::string png = Slurp(std::string(VANTREL_BUILD_INCLUDE) + "/vantrel.png");
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndian32(png, 16), 64u);
    EXPECT_EQ(BigEndian32(png, 20), 64u);
}

}  // namespace

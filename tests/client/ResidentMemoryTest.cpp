/*
 * Feeds made-up smaps text to ResidentMemory and checks how the resident bytes are sorted into
 * parts, summed by name and put into one line. Mapping() writes one entry, Read() parses the text,
 * and the tests join entries to build larger maps. The last test reads the running process
 * instead, so it can only ask for amounts above zero.
 */
#include "engine/backend/sdl_gles/ResidentMemory.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using engine::ResidentMemory;
using Part = ResidentMemory::Part;

// One mapping as the kernel writes it: the header, then a few fields.
std::string Mapping(const std::string& perms, const std::string& path, int rssKb) {
    // Size and Pss differ from Rss for the values used here, so a reader that summed the wrong
    // field would give a wrong total.
    std::ostringstream out;
    out << "7f0000000000-7f0000100000 " << perms << " 00000000 00:00 0";
    if (!path.empty()) out << "                          " << path;
    out << "\nSize:               1024 kB\nKernelPageSize:        4 kB\nRss:         " << rssKb
        << " kB\nPss:         " << rssKb / 2 << " kB\nVmFlags: rd wr mr mw me ac sd\n";
    return out.str();
}

ResidentMemory Read(const std::string& text) {
    std::istringstream in(text);
    return ResidentMemory::FromSmaps(in);
}

TEST(ResidentMemoryTest, EveryMappingLandsInOnePartAndThePartsAddUpToTheTotal) {
    // Both the path and the permissions count: an unnamed mapping is CompiledCode when executable
    // (r-xp) and Anonymous when it is not (rw-p).
    const struct {
        std::string Perms, Path;
        Part Expected;
    } cases[] = {
        {"r-xp", "/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1", Part::Compiler},
        {"r--p", "/usr/lib/x86_64-linux-gnu/libz3.so.4", Part::Compiler},
        {"r-xp", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", Part::GlDriver},
        {"r-xp", "/usr/lib/x86_64-linux-gnu/libGLESv2.so.2.1.0", Part::GlDriver},
        {"r--p", "/usr/lib/x86_64-linux-gnu/libEGL_mesa.so.0.0.0", Part::GlDriver},
        {"r--s", "/root/.cache/mesa_shader_cache/index", Part::GlDriver},
        {"r-xp", "/work/build/app/piecework", Part::Program},
        {"r-xp", "/usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0.2600.5", Part::Program},
        {"r-xp", "/opt/my games/lib/libstdc++.so.6", Part::Program}, // a space in the folder
        {"rw-s", "/SYSV00000000 (deleted)", Part::Shared},
        {"rw-s", "/memfd:xshmfence (deleted)", Part::Shared},
        {"rw-s", "/dev/dri/renderD128", Part::Shared},
        {"r-xp", "", Part::CompiledCode},
        {"rwxp", "[anon:jit]", Part::CompiledCode},
        {"rw-p", "", Part::Anonymous},
        {"rw-p", "[heap]", Part::Anonymous},
        {"rw-p", "[stack]", Part::Anonymous},
    };
    std::string all;
    int kb = 4;
    uint64_t total = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Perms + " " + c.Path);
        // Read alone first, so a mapping in the wrong part is named by the trace; the joined text
        // is checked after the loop.
        const ResidentMemory one = Read(Mapping(c.Perms, c.Path, kb));
        EXPECT_EQ(one.Total(), uint64_t(kb) * 1024);
        EXPECT_EQ(one.Of(c.Expected), one.Total());
        all += Mapping(c.Perms, c.Path, kb);
        total += uint64_t(kb) * 1024;
        // Sizes grow by 4 kB a case, so no two mappings weigh the same. The 17 cases come to 4 *
        // (1 + ... + 17) = 612 kB.
        kb += 4;
    }
    const ResidentMemory memory = Read(all);
    EXPECT_EQ(memory.Total(), total);
    uint64_t parts = 0;
    // Walks every part by number, so bytes counted in the total but in no part would show as a
    // difference.
    for (int p = 0; p < ResidentMemory::PartCount; ++p) parts += memory.Of(static_cast<Part>(p));
    EXPECT_EQ(parts, memory.Total()) << "nothing is left out of the parts";
}

TEST(ResidentMemoryTest, MappingsOfOneNameAreSummedAndListedLargestFirst) {
    // Names are the file name without its folder. The sums are 40000 + 16000 = 56000 kB for
    // libLLVM, 20000 for [heap], 3000 + 5000 = 8000 for the unnamed ones and 1500 for libc, which
    // is also the order expected below.
    const ResidentMemory memory = Read(Mapping("r-xp", "/usr/lib/libLLVM-15.so.1", 40000) +
                                       Mapping("r--p", "/usr/lib/libLLVM-15.so.1", 16000) + Mapping("rw-p", "", 3000) +
                                       Mapping("rw-p", "[heap]", 20000) + Mapping("rw-p", "", 5000) +
                                       Mapping("r-xp", "/usr/lib/libc.so.6", 1500));
    ASSERT_EQ(memory.ByName().size(), 4u);
    EXPECT_EQ(memory.ByName()[0].Name, "libLLVM-15.so.1");
    EXPECT_EQ(memory.ByName()[0].Bytes, 56000u * 1024);
    EXPECT_EQ(memory.ByName()[1].Name, "[heap]");
    EXPECT_EQ(memory.ByName()[2].Name, "anonymous");
    EXPECT_EQ(memory.ByName()[2].Bytes, 8000u * 1024);
    EXPECT_EQ(memory.ByName()[3].Name, "libc.so.6");
    EXPECT_EQ(memory.Of(Part::Anonymous), 28000u * 1024);

    const std::string line = memory.Describe();
    // All six mappings make 85500 kB, and 85500 / 1024 = 83.5 MiB. In the same way 56000 kB reads
    // as 54.7, 20000 as 19.5 and 8000 as 7.8.
    EXPECT_EQ(line.rfind("83.5 MiB: ", 0), 0u) << line;
    EXPECT_NE(line.find("its shader compiler 54.7"), std::string::npos) << line;
    EXPECT_NE(line.find("([heap] 19.5, anonymous 7.8)"), std::string::npos) << line;
    EXPECT_EQ(line.find("GL driver"), std::string::npos) << "parts with nothing resident are not named: " << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST(ResidentMemoryTest, TextThatIsNotAMapReadsAsNothing) {
    EXPECT_EQ(Read("").Total(), 0u);
    // Fields before any header, and lines that only look like headers, count for nothing.
    EXPECT_EQ(Read("Rss:  100 kB\nnot-a-header rw-p\nRss: lots kB\n").Total(), 0u);
    EXPECT_TRUE(Read("garbage\n").ByName().empty());
}

TEST(ResidentMemoryTest, ThisProcessHasItsOwnProgramAndHeapResident) {
    const ResidentMemory memory = ResidentMemory::OfThisProcess();
    ASSERT_GT(memory.Total(), 0u) << "this system's kernel keeps /proc/self/smaps";
    EXPECT_GT(memory.Of(Part::Program), 0u);
    EXPECT_GT(memory.Of(Part::Anonymous), 0u);
}

} // namespace

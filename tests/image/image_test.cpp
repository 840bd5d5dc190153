// The linked firmware image, checked with the cross binutils: vectors,
// memory layout, the data the application keeps, and the main object.
#include "cross_binutils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using image::Symbol;

const std::string kElf = FIRMWARE_ELF;
const std::string kMainObject = FIRMWARE_MAIN_OBJECT;
const std::string kFlashImage = kElf.substr(0, kElf.rfind('.')) + ".bin";

class Image : public ::testing::Test {
protected:
    static void SetUpTestSuite() { syms = new auto(image::symbols(kElf)); }
    static void TearDownTestSuite() { delete syms; }

    static Symbol sym(const std::string& name)
    {
        auto it = syms->find(name);
        EXPECT_NE(it, syms->end()) << name << " is not in " << kElf;
        return it == syms->end() ? Symbol{} : it->second;
    }

    static inline std::map<std::string, Symbol>* syms = nullptr;
};

TEST_F(Image, VectorSlotsLoadThePcFromTheirAddressWords)
{
    // Eight identical slots, each "ldr pc, [pc, #0x18]", then the eight words
    // they load; the reserved word stays 0 for the programmer's checksum.
    auto table = image::bytes(kElf, ".text", 0, 0x40);
    ASSERT_EQ(table.size(), 0x40u);
    for (unsigned slot = 0; slot < 8; ++slot)
        EXPECT_EQ(image::word_at(table, slot * 4), 0xE59FF018u) << "slot " << slot;

    const char* handlers[8] = {"ResetHandler", "UndefHandler", "SWIHandler", "PAbortHandler",
                               "DAbortHandler", nullptr, "IRQHandler", "FIQHandler"};
    for (unsigned slot = 0; slot < 8; ++slot) {
        std::uint32_t word = image::word_at(table, 0x20 + slot * 4);
        if (handlers[slot])
            EXPECT_EQ(word, sym(handlers[slot]).value) << handlers[slot];
        else
            EXPECT_EQ(word, 0u) << "reserved address word";
    }
    EXPECT_EQ(sym("ResetHandler").value, 0x40u);
    std::string header = image::run("arm-none-eabi-readelf -h " + kElf);
    EXPECT_NE(header.find("Entry point address:               0x40\n"), std::string::npos) << header;
}

TEST_F(Image, LayoutSymbolsMarkDataBssAndTheModeStacks)
{
    struct { const char* name; std::uint32_t value; } table[] = {
        {"_edata", 0x4000000C},          {"__bss_start", 0x4000000C},     {"__bss_end", 0x40000030},
        {"__stack_fiq_end", 0x40000200}, {"__stack_irq_end", 0x40000300}, {"__stack_abt_end", 0x40000400},
        {"__stack_und_end", 0x40000500}, {"__stack_svc_end", 0x40000900}, {"FIQ_STACK_SIZE", 0x100},
        {"IRQ_STACK_SIZE", 0x100},       {"ABT_STACK_SIZE", 0x100},       {"UND_STACK_SIZE", 0x100},
        {"SVC_STACK_SIZE", 0x400},
    };
    for (auto& row : table)
        EXPECT_EQ(sym(row.name).value, row.value) << row.name;
    EXPECT_EQ(sym("etext").value % 4, 0u) << "initial data is copied a word at a time";
}

TEST_F(Image, CaptionRunsFromRamAndIsLoadedFromBehindTheCode)
{
    EXPECT_EQ(sym("msg").value, 0x40000000u);
    EXPECT_EQ(sym("msg").size, 12u);
    // program.bin is the flash image as programmed.
    auto initial = image::file_bytes(kFlashImage, sym("etext").value, 12);
    EXPECT_EQ(std::string(initial.begin(), initial.end()), std::string("RTC LPC2148\0", 12));
}

TEST_F(Image, MarqueeBufferIsZeroInitialisedData)
{
    Symbol mem_lcd = sym("mem_lcd");
    EXPECT_EQ(mem_lcd.size, 35u);
    EXPECT_EQ(mem_lcd.type, 'B');
    EXPECT_GE(mem_lcd.value, sym("__bss_start").value);
    EXPECT_LE(mem_lcd.value + mem_lcd.size, sym("__bss_end").value);
}

TEST_F(Image, ReadingTextIsInFlashPrintableAndTerminated)
{
    Symbol frase = sym("frase");
    EXPECT_EQ(frase.size, 190u);
    EXPECT_LT(frase.value + frase.size, sym("etext").value) << "stored with the code";
    auto text = image::bytes(kElf, ".text", frase.value, 190);
    ASSERT_EQ(text.size(), 190u);
    for (unsigned i = 0; i < 189; ++i)
        EXPECT_TRUE(text[i] >= 0x20 && text[i] <= 0x7E) << "byte " << i << " is " << int(text[i]);
    EXPECT_EQ(text[189], 0);
}

TEST_F(Image, TrapHandlersAreWeakExceptTheSoftwareInterrupt)
{
    for (const char* name : {"UndefHandler", "PAbortHandler", "DAbortHandler", "IRQHandler", "FIQHandler"})
        EXPECT_EQ(sym(name).type, 'W') << name;
    EXPECT_EQ(sym("SWIHandler").type, 't') << "private to the start-up module";
}

TEST(MainObject, IsAnArmRelocatableThatDefinesTheApplication)
{
    std::string header = image::run("arm-none-eabi-readelf -h " + kMainObject);
    EXPECT_NE(header.find("REL (Relocatable file)"), std::string::npos) << header;
    EXPECT_NE(header.find("Machine:                           ARM"), std::string::npos) << header;

    auto defined = image::symbols(kMainObject);
    for (const char* name : {"main", "delay_ms", "msg", "mem_lcd", "frase"}) {
        auto it = defined.find(name);
        ASSERT_NE(it, defined.end()) << name;
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(it->second.type))) << name << " is not global";
    }
}

TEST(MainObject, ItsCodeForMainIsTheCodeInTheImage)
{
    auto object_syms = image::symbols(kMainObject);
    auto image_syms = image::symbols(kElf);
    Symbol in_object = object_syms.at("main");
    Symbol in_image = image_syms.at("main");
    ASSERT_EQ(in_object.size, in_image.size);

    // With -Os main sits in a section of its own in the object.
    std::string section = image::section_of(kMainObject, "main");
    ASSERT_EQ(section.rfind(".text", 0), 0u) << "section of main: " << section;

    auto object_code = image::bytes(kMainObject, section, in_object.value, in_object.size);
    auto image_code = image::bytes(kElf, ".text", in_image.value, in_image.size);
    ASSERT_EQ(object_code.size(), in_object.size);
    ASSERT_EQ(image_code.size(), in_image.size);
    auto relocated = image::relocated_offsets(kMainObject, section);
    for (std::uint32_t off = 0; off < in_object.size; off += 4) {
        if (relocated.count(in_object.value + off))
            continue;
        EXPECT_EQ(image::word_at(object_code, off), image::word_at(image_code, off)) << "main+" << off;
    }
}

} // namespace

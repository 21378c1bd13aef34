// The pricing modules, one row each: everything the product knows of a module before it
// loads it. The path reader takes the file name of a title from here, the add-in its
// binding table, its module bits and its categories, so a module is defined in one place.
//
//   X(id, listing, title, file, bit, category, exports, optional, typed, types)
//
//   id        the module's enumerator (quorvane::ModuleId::id)
//   listing   its place in the listing order of the bound modules (oGetQuorvaneInfo(11)
//             and the release at close go by it)
//   title     the title the module is found by and answers to (GetDllName)
//   file      the library file the path reader names for the title
//   bit       its bit in the add-in's available-module mask
//   category  the worksheet category of its functions (null: none)
//   exports   the X-macro of its export names in binding order (X(name) for each), from
//             the module's own export header; QV_NO_EXPORTS for a module that is only
//             loaded
//   optional  the one export that may be missing without the module failing to bind, as
//             a text (null: every export is required)
//   typed     1 when the module's export header gives a function type per export,
//             <types>::<name>_Fn; 0 while it lists the names only
//   types     the namespace of those types (empty: the global namespace)
//
// Rows are in binding order: the order in which the add-in binds them at open.
// The export macros are named here, not expanded: only code that includes the modules'
// export headers may expand the `exports` column.
#pragma once

#include <cstddef>
#include <cstdint>

#define QV_PRICING_MODULES(X)                                                                       \
  X(VanillaOptions, 4, "Vanilla Options", "libvanillaoptions.so", 0x02,                             \
    "Quorvane - Vanilla Options", QV_VANILLA_OPTIONS_EXPORTS, nullptr, 1, ::qvmod::vanilla)          \
  X(BondPricing, 3, "Bond Pricing", "libbondpricing.so", 0x01, "Quorvane - Bond Pricing",           \
    QV_BOND_PRICING_EXPORTS, nullptr, 1, ::qvmod::bond)                                              \
  X(SwapPricing, 6, "Swap Pricing", "libbelmund.so", 0x04, "Quorvane - Swap Pricing",               \
    BELMUND_EXPORTS, nullptr, 1, )                                                                  \
  X(IROPricing, 2, "IRO Pricing", "libkorrint.so", 0x10, "Quorvane - IRO Pricing", KORRINT_EXPORTS, \
    nullptr, 1, )                                                                                   \
  X(HedgeAnalysis, 1, "Hedge Analysis", "libhedgeanalysis.so", 0x08, "Quorvane - Hedge Analysis",   \
    QV_HEDGE_ANALYSIS_EXPORTS, nullptr, 1, ::qvmod::hedge)                                          \
  X(ExoticOptions, 5, "Exotic Options", "libexoticoptions.so", 0x20, "Quorvane - Exotic Options",   \
    QV_EXOTIC_OPTIONS_EXPORTS, "WindowBarrierMC", 1, ::qvmod::exotic)                                \
  X(CreditPricing, 0, "Credit Pricing", "libcreditpricing.so", 0x40, nullptr, QV_NO_EXPORTS,        \
    nullptr, 0, )

// The export list of a module that exports nothing but the two service functions.
#define QV_NO_EXPORTS(X)

// What a module is, without its exports.
struct TPricingModule
{
    const char* title;
    const char* file;
    uint32_t bit;
    const char* category;  // null: the module has no worksheet functions of its own
};

#define QV_PRICING_MODULE_ROW(id, listing, title, file, bit, category, exports, optional, typed, types) \
    {title, file, bit, category},
inline constexpr TPricingModule kPricingModules[] = {QV_PRICING_MODULES(QV_PRICING_MODULE_ROW)};
#undef QV_PRICING_MODULE_ROW
inline constexpr std::size_t kPricingModuleCount = sizeof(kPricingModules) / sizeof(kPricingModules[0]);

// The modules by their row of the table (EPricingModule::SwapPricing, ...), for a module's
// own code to name itself.
enum class EPricingModule : int
{
#define QV_PRICING_MODULE_ENUMERATOR(id, ...) id,
    QV_PRICING_MODULES(QV_PRICING_MODULE_ENUMERATOR)
#undef QV_PRICING_MODULE_ENUMERATOR
};

inline constexpr const TPricingModule& PricingModule(EPricingModule module)
{
    return kPricingModules[static_cast<std::size_t>(module)];
}

// Every bit a module can add to the mask.
inline constexpr uint32_t AllModuleBits()
{
    uint32_t bits = 0;
    for (const TPricingModule& m : kPricingModules)
        bits |= m.bit;
    return bits;
}

// The service exports every module has besides its pricing exports: its title, and its
// version and build date, each copied into a buffer the caller owns of kServiceTextSize
// bytes (the add-in passes larger ones). The title is the module's row's: a module answers
// to the title it is found by.
inline constexpr int32_t kServiceTextSize = 20;

inline constexpr bool TitlesFitTheServiceText()
{
    for (const TPricingModule& m : kPricingModules)
    {
        int32_t length = 0;
        while (m.title[length] != '\0')
            ++length;
        if (length >= kServiceTextSize)
            return false;
    }
    return true;
}
static_assert(TitlesFitTheServiceText(), "every module's title must fit a service text with its terminating zero");

extern "C" {
typedef void GetDllName_Fn(char* title);
typedef void GetVersionInfo_Fn(char* version, char* buildDate);
}

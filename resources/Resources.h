#pragma once

#include "resources/ResourceTable.h"

// The embedded files. Each file's bytes and size come from the generated
// assembly (t618res_<constant> and t618res_<constant>_size); code reaches them
// through t618::resources::<constant> and <constant>Size, as constants, never
// by a name looked up at run time.

#define T618_DECLARE_RESOURCE_SYMBOLS(name, file) \
    extern const char t618res_##name[];           \
    extern const int t618res_##name##_size;

extern "C"
{
    T618_IMAGE_RESOURCES (T618_DECLARE_RESOURCE_SYMBOLS)
    T618_FONT_RESOURCES (T618_DECLARE_RESOURCE_SYMBOLS)
}

#undef T618_DECLARE_RESOURCE_SYMBOLS

namespace t618::resources
{
#define T618_DECLARE_RESOURCE(name, file)               \
    inline constexpr const char* name = t618res_##name; \
    inline const int& name##Size = t618res_##name##_size;

T618_IMAGE_RESOURCES (T618_DECLARE_RESOURCE)
T618_FONT_RESOURCES (T618_DECLARE_RESOURCE)

#undef T618_DECLARE_RESOURCE
} // namespace t618::resources

// The game's SDL table against the library this test links: the same
// library (so the SDL state the window code sees is the tests' own), every
// entry the function of its name.
// Without the call macros: ::name below is the linked function.
#define AH_SDL_NO_CALL_MACROS
#include "platform/render/sdl_api.h"

#include <gtest/gtest.h>

namespace {

TEST(SdlApiTest, TheTableHoldsTheLinkedLibrarysFunctions) {
    std::string why;
    ASSERT_TRUE(ah::sdl::load(&why)) << why;
    EXPECT_TRUE(ah::sdl::load()) << "a second load answers the first one's result";
    const ah::sdl::Api& api = ah::sdl::api();
#define AH_SDL_SAME(name) EXPECT_EQ(reinterpret_cast<void*>(api.name), reinterpret_cast<void*>(&::name)) << #name;
    AH_SDL_FUNCTIONS(AH_SDL_SAME)
#undef AH_SDL_SAME
    SDL_SetError("set through the linked library");
    EXPECT_STREQ(api.SDL_GetError(), "set through the linked library");
}

}  // namespace

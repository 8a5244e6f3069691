#include <gtest/gtest.h>
#include "platform/ui/text/text_layout.h"
#include "platform/ui/text/shaper.h"
TEST(Text, Builds) {}

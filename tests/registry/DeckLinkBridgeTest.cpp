#include "drivers/devices/DeckLinkBridge.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

TEST(DeckLinkBridge, WithoutTheDriverNothingIsAvailable)
{
    if (void *installed = ::dlopen("libDeckLinkAPI.so", RTLD_LAZY)) {
        ::dlclose(installed);
        GTEST_SKIP() << "the capture-card driver is installed on this computer";
    }
    EXPECT_FALSE(DeckLinkBridge::driverAvailable());
    EXPECT_TRUE(DeckLinkBridge::devices().isEmpty());
}

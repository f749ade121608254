#include "ShellTestSupport.h"

#include "outside/Vmr.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);
    // The keyfile and message commands need the cipher library's work areas.
    if (Vmr::alb() != 1)
        return 2;
    return RUN_ALL_TESTS();
}

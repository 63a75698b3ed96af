#include "app/QuadrixApp.h"

namespace QuadrixApp {

int runProgram()
{
    return 0;
}

} // namespace QuadrixApp

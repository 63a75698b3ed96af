#include "shell/QuadrixApp.h"

int main(int /*argc*/, char** /*argv*/)
{
    return QuadrixApp::runProgram();
}

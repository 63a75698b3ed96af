#include "app/QuadrixApp.h"

int main(int /*argc*/, char** /*argv*/)
{
    return QuadrixApp::runProgram();
}

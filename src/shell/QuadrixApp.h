#pragma once

// The application object. Its implementation (QuadrixApp::Impl) lives in QuadrixApp.cpp only.
namespace QuadrixApp {

// Creates the application, runs init, the main loop when init succeeded, shut-down and
// destruction; returns init's result as the process exit code.
int runProgram();

} // namespace QuadrixApp

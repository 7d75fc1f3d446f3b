// The program shell: start-up, the command line and the main menu, on top of the subsystems.
#pragma once

void SetUpScreen();
void ReadCommandLine();
void StartUp();
// One showing of the menu, one key, at most one operation.
void MainMenu();
// The whole program: start-up, the loading of the bracket, the menu loop and the exit sequence.
int RunProgram(int argc, char** argv);

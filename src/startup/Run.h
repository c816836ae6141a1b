#pragma once

// The whole program for the command line it was started with: the switches, the desktop's
// services, start-up and the event loop. The exit status.
int runLanternwick(int argc, char** argv);

/*
 * Defines the installation folder; it stays empty until start-up sets it.
 */
#include "ProgramFolder.h"

wxString ProgramFolder;

/* benchdata.h: the benchmark programs' name for the data file reader
   (tool/datafile.h). */
#ifndef TARVO_BENCHDATA_H
#define TARVO_BENCHDATA_H

#include "tool/datafile.h"

namespace benchdata = datafile;

#endif

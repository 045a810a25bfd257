/* sam_int.h: what the SaM and RElim miners share (internal, C++ only):
   the support conversions, the preparation of the bag and the reporter
   configuration, which are the same for both. */
#ifndef TARVO_SAM_INT_H
#define TARVO_SAM_INT_H

#include "data/tract.h"
#include "report/report.h"

namespace tarvo::sam {

/* normalised target: maximal, closed or frequent */
int one_target(int target);

/* The bag preparation of both miners.  Sets *supp to the absolute minimum
   support (at least 1) and *isup to the absolute minimum weighted support
   (a positive value); exact mining (limit < 0) drops transactions shorter
   than zmin and packs the items given by the mode bits 0x1f.  0, -1 when
   memory runs out, -15 when no item is frequent. */
int prepare(TransactionBag *bag, double smin, double sins, double limit,
            int zmin, int mode, int sort, int *supp, double *isup);

/* The reporter configuration of both miners: 0, or -1. */
int configure(ItemSetReporter *rep, const TransactionBag *bag, int target,
              int supp, int zmin, int zmax, int eval, double thresh,
              int mode);

/* The prefix tree form: the transactions as a prefix tree (descending
   items), the leading item of the top level split off with a copy of its
   subtree for the recursion and eliminated by merging its children into
   its siblings.  The whole run including the empty set: 0 or -1. */
int mine_tree(ItemSetReporter *rep, const TransactionBag *bag, int supp,
              int mode);

}  // namespace tarvo::sam

#endif

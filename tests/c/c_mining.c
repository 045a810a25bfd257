/* The README's C example: closed item sets of a small basket data set,
   mined with FP-growth through the native interface of libtarvo.so.  The
   test checks the printed sets against the known answer. */
#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "mining/fpgrowth/fpgrowth.h"

static char out[1024];   /* what the callback printed */

/* Called for every reported set: the items of the reporter's current set
   and its support. */
static void print_set(ItemSetReporter *rep, void *data) {
  ItemBase *base = (ItemBase *)data;
  char line[256];
  int n = 0;
  for (int i = 0; i < isr_cnt(rep); i++)
    n += snprintf(line + n, sizeof line - n, "%s ", ib_xname(base, isr_itemx(rep, i)));
  snprintf(line + n, sizeof line - n, "(%d)\n", isr_supp(rep));
  fputs(line, stdout);
  strncat(out, line, sizeof out - strlen(out) - 1);
}

int main(void) {
  const char *baskets[][4] = {
    {"milk", "bread", "butter", NULL}, {"milk", "bread", NULL}, {"bread", "butter", NULL},
    {"milk", "bread", "beer", NULL}, {"milk", "bread", "butter", NULL},
  };
  /* item base with string names, and a bag of transactions over it */
  TransactionBag *bag = tbg_create(ib_create(0, 0, NULL, NULL, NULL, NULL));
  if (!bag) return 1;
  ItemBase *base = tbg_base(bag);
  for (int t = 0; t < 5; t++) {
    ib_clear(base);
    for (int i = 0; baskets[t][i]; i++) ib_add2ta(base, baskets[t][i]);
    ib_finta(base, 1);                       /* weight 1 */
    if (tbg_addib(bag) < 0) return 1;
  }
  /* closed sets, minimum support 40 %, at least one item */
  FpGrowthMiner *fpg = fpg_create(TARGET_CLOSED, 40, 100, 100, 1, INT_MAX,
                                  0, 0, 0, FPG_SIMPLE, FPG_DEFAULT);
  if (!fpg || fpg_data(fpg, bag, 0, 2) != 0) return 1;   /* the miner owns the bag */
  ItemSetReporter *rep = isr_createx(base, 0);
  if (!rep || fpg_report(fpg, rep) != 0) return 1;      /* ... and the reporter */
  isr_setrepo(rep, print_set, base);
  if (isr_setup(rep) < 0 || fpg_mine(fpg, INT_MIN, 0) < 0) return 1;
  fpg_delete(fpg, 1);                       /* frees reporter, bag, item base */
  /* items in the miner's order (most frequent last), sets deepest first */
  return strcmp(out, "butter milk bread (2)\nbutter bread (3)\nmilk bread (4)\nbread (5)\n") ? 2 : 0;
}

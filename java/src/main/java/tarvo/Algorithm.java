package tarvo;

import java.util.EnumSet;
import java.util.Set;

/** The mining entries of the library, one constant per entry of {@link JNITARVO}. */
public enum Algorithm {
  /** FP-growth: item sets of every kind and association rules; variants {@code FPG_*} */
  FPGROWTH(EnumSet.allOf(Target.class), JNITARVO.FPG_TOPDOWN,
      JNITARVO.NOPACK | JNITARVO.NOPERFECT | JNITARVO.NOREORDER | JNITARVO.NOTAIL
      | JNITARVO.ORIGSUPP, true, true),
  /** Eclat: item sets of every kind and association rules; variants {@code ECL_*} */
  ECLAT(EnumSet.allOf(Target.class), JNITARVO.ECL_DIFFS,
      JNITARVO.NOPACK | JNITARVO.NOPERFECT | JNITARVO.NOTAIL | JNITARVO.HORZ | JNITARVO.VERT
      | JNITARVO.ORIGSUPP, true, true),
  /** association rules with one head item */
  ARULES(EnumSet.of(Target.RULES), 0, JNITARVO.ORIGSUPP, true, false),
  /** the library's default item set miner */
  TARVO(EnumSet.of(Target.FREQUENT, Target.CLOSED, Target.MAXIMAL, Target.GENERATORS), 0, 0,
      false, false),
  /** the default item set miner with an evaluation of each set */
  XTARVO(EnumSet.of(Target.FREQUENT, Target.CLOSED, Target.MAXIMAL, Target.GENERATORS), 0, 0,
      true, false),
  /** JIM: item sets with a similarity of their covers */
  JIM(EnumSet.of(Target.FREQUENT, Target.CLOSED, Target.MAXIMAL), 1, JNITARVO.NOPERFECT, true,
      true),
  /** Accretion: item sets grown by statistically significant extensions */
  ACCRETION(EnumSet.of(Target.FREQUENT), 0, 0, false, true),
  /** SaM (split and merge); variants {@code SAM_*} */
  SAM(EnumSet.of(Target.FREQUENT, Target.CLOSED, Target.MAXIMAL), JNITARVO.SAM_TREE,
      JNITARVO.NOPACK | JNITARVO.NOPERFECT, true, true),
  /** RElim (recursive elimination); variants {@code RELIM_*} */
  RELIM(EnumSet.of(Target.FREQUENT, Target.CLOSED, Target.MAXIMAL), JNITARVO.RELIM_TREE,
      JNITARVO.NOPACK | JNITARVO.NOPERFECT, true, true),
  /** fault-tolerant item sets with SaM or RElim; variants {@code FT_SAM}, {@code FT_RELIM} */
  FAULTTOL(EnumSet.of(Target.FREQUENT, Target.CLOSED, Target.MAXIMAL), JNITARVO.FT_RELIM,
      JNITARVO.NOPERFECT, true, true),
  /**
   * Carpenter: closed or maximal item sets of wide data (few transactions,
   * very many items) by enumerating sets of transactions; {@link Target#FREQUENT}
   * gives the closed sets; variants {@code CARP_*}; measure {@link Measure#LDRATIO} only
   */
  CARPENTER(EnumSet.of(Target.FREQUENT, Target.CLOSED, Target.MAXIMAL), JNITARVO.CARP_TIDLIST,
      JNITARVO.NOPERFECT | JNITARVO.MAXONLY | JNITARVO.NOCOLLATE, true, true),
  /**
   * IsTa: closed or maximal item sets of wide data by intersecting
   * transactions; {@link Target#FREQUENT} gives the closed sets; variants
   * {@code ISTA_*}; measure {@link Measure#LDRATIO} only
   */
  ISTA(EnumSet.of(Target.FREQUENT, Target.CLOSED, Target.MAXIMAL), JNITARVO.ISTA_PATTERN,
      JNITARVO.MAXONLY | JNITARVO.NOPRUNE, true, true),
  /**
   * Apriori: item sets of every kind and association rules, level by level;
   * variants {@code APR_*}
   */
  APRIORI(EnumSet.allOf(Target.class), JNITARVO.APR_BASIC,
      JNITARVO.NOPERFECT | JNITARVO.ORIGSUPP | JNITARVO.NOTATREE | JNITARVO.POSTPRUNE, true,
      true),
  /**
   * Apriori for maximal item sets whose items depend on each other (every
   * rule with one of its items as head passes a test at a significance
   * level, see {@link Miner#significance(Measure, double)}); mines
   * {@link Target#MAXIMAL} only
   */
  APRIACC(EnumSet.of(Target.MAXIMAL), 0, JNITARVO.INVBXS, false, true);

  private final Set<Target> targets;
  final int maxVariant;
  final int modes;
  final boolean measures;
  final boolean writesFiles;

  Algorithm(Set<Target> targets, int maxVariant, int modes, boolean measures,
            boolean writesFiles) {
    this.targets = targets;
    this.maxVariant = maxVariant;
    this.modes = modes;
    this.measures = measures;
    this.writesFiles = writesFiles;
  }

  /** @return the targets this algorithm mines */
  public Set<Target> targets() { return EnumSet.copyOf(targets); }

  /** @return whether the library writes this algorithm's results to files itself */
  public boolean writesFiles() { return writesFiles; }

  /** @return the target a miner of this algorithm starts with */
  Target defaultTarget() {
    return this == ARULES ? Target.RULES : this == APRIACC ? Target.MAXIMAL : Target.FREQUENT;
  }

  boolean mines(Target t) { return targets.contains(t); }

  /** @return whether this algorithm evaluates item sets with {@code m} */
  boolean takes(Measure m) {
    if (m == Measure.NONE) return true;
    if (this == CARPENTER || this == ISTA) return m == Measure.LDRATIO;
    return measures;
  }
}

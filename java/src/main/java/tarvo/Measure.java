package tarvo;

import java.util.Locale;

/**
 * Evaluation measures of rules and item sets, with the names the command
 * line tool accepts for them ({@link #toolName()}).
 */
public enum Measure {
  /** no evaluation */
  NONE(JNITARVO.NONE, "none"),
  /** rule support */
  RULESUPP(JNITARVO.RULESUPP, "supp"),
  /** rule confidence */
  CONFIDENCE(JNITARVO.CONFIDENCE, "conf"),
  /** absolute confidence difference to the prior */
  CONFDIFF(JNITARVO.CONFDIFF, "confdiff"),
  /** lift */
  LIFT(JNITARVO.LIFT, "lift"),
  /** absolute difference of the lift to 1 */
  LIFTDIFF(JNITARVO.LIFTDIFF, "liftdiff"),
  /** difference of the lift quotient to 1 */
  LIFTQUOT(JNITARVO.LIFTQUOT, "liftquot"),
  /** conviction */
  CONVICTION(JNITARVO.CONVICTION, "cvct"),
  /** absolute difference of the conviction to 1 */
  CVCTDIFF(JNITARVO.CVCTDIFF, "cvctdiff"),
  /** difference of the conviction quotient to 1 */
  CVCTQUOT(JNITARVO.CVCTQUOT, "cvctquot"),
  /** conditional probability ratio */
  CPROBRATIO(JNITARVO.CPROBRATIO, "cprob"),
  /** importance */
  IMPORTANCE(JNITARVO.IMPORTANCE, "import"),
  /** certainty factor */
  CERTAINTY(JNITARVO.CERTAINTY, "cert"),
  /** normalised chi-square measure */
  CHI2(JNITARVO.CHI2, "chi2"),
  /** p-value of the chi-square measure */
  CHI2PVAL(JNITARVO.CHI2PVAL, "chi2pval"),
  /** normalised chi-square measure with Yates' correction */
  YATES(JNITARVO.YATES, "yates"),
  /** p-value of the Yates-corrected chi-square measure */
  YATESPVAL(JNITARVO.YATESPVAL, "yatespval"),
  /** information difference to the prior */
  INFO(JNITARVO.INFO, "info"),
  /** p-value of the information difference */
  INFOPVAL(JNITARVO.INFOPVAL, "infopval"),
  /** Fisher's exact test, table probability */
  FETPROB(JNITARVO.FETPROB, "fetprob"),
  /** Fisher's exact test, chi-square measure */
  FETCHI2(JNITARVO.FETCHI2, "fetchi2"),
  /** Fisher's exact test, information gain */
  FETINFO(JNITARVO.FETINFO, "fetinfo"),
  /** Fisher's exact test, support */
  FETSUPP(JNITARVO.FETSUPP, "fetsupp"),
  /** binary logarithm of the support ratio to independence */
  LDRATIO(JNITARVO.LDRATIO, "ldratio"),
  /** JIM only: the size of a set times its similarity */
  SIZEWGT(JNITARVO.SIZEWGT, "sizewgt");

  final int code;
  private final String toolName;

  Measure(int code, String toolName) {
    this.code = code;
    this.toolName = toolName;
  }

  /** @return the name of the measure in the command line tool */
  public String toolName() { return toolName; }

  /**
   * @param name a tool name (any case) or the enum constant's name
   * @return the measure
   * @throws IllegalArgumentException for an unknown name
   */
  public static Measure byName(String name) {
    String s = name.toLowerCase(Locale.ROOT);
    for (Measure m : values())
      if (m.toolName.equals(s) || m.name().equalsIgnoreCase(s)) return m;
    throw new IllegalArgumentException("unknown evaluation measure '" + name + "'");
  }
}

package tarvo;

/** What a mining call reports: a kind of item set, or association rules. */
public enum Target {
  /** every frequent item set */
  FREQUENT(JNITARVO.FREQUENT),
  /** frequent item sets without a superset of the same support */
  CLOSED(JNITARVO.CLOSED),
  /** frequent item sets without a frequent superset */
  MAXIMAL(JNITARVO.MAXIMAL),
  /** frequent item sets without a subset of the same support */
  GENERATORS(JNITARVO.GENERATORS),
  /** association rules with one head item */
  RULES(JNITARVO.RULES);

  final int code;

  Target(int code) { this.code = code; }
}

package tarvo;

/** Where an item may appear in an association rule. */
public enum Appearance {
  /** nowhere: the item is ignored */
  NONE(JNITARVO.APP_NONE),
  /** in rule bodies only */
  BODY(JNITARVO.APP_BODY),
  /** in rule heads only */
  HEAD(JNITARVO.APP_HEAD),
  /** in bodies and heads */
  BOTH(JNITARVO.APP_BOTH);

  final int code;

  Appearance(int code) { this.code = code; }
}

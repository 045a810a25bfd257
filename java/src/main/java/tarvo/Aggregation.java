package tarvo;

/** How the evaluations of the rules formed from an item set make the set's evaluation. */
public enum Aggregation {
  /** no aggregation: the rule with all but the last item as body */
  NONE(JNITARVO.AGG_NONE),
  /** the minimum over the rules */
  MIN(JNITARVO.AGG_MIN),
  /** the maximum over the rules */
  MAX(JNITARVO.AGG_MAX),
  /** the average over the rules */
  AVG(JNITARVO.AGG_AVG);

  final int code;

  Aggregation(int code) { this.code = code; }
}

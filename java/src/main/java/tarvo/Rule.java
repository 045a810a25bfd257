package tarvo;

import java.util.Arrays;

/**
 * A mined association rule {@code head <- body}.
 *
 * @param head        the head item
 * @param body        the body items
 * @param support     the support of the rule (body and head together, or of
 *                    the body when the rule support is the body's)
 * @param bodySupport the support of the body
 * @param headSupport the support of the head item
 * @param confidence  the confidence, a fraction
 * @param lift        the lift
 * @param evaluation  the value of the evaluation measure, 0 without one
 */
public record Rule(int head, int[] body, int support, int bodySupport, int headSupport,
                   double confidence, double lift, double evaluation) {
  @Override public boolean equals(Object o) {
    return o instanceof Rule r && head == r.head && Arrays.equals(body, r.body)
        && support == r.support && bodySupport == r.bodySupport
        && headSupport == r.headSupport && Double.compare(confidence, r.confidence) == 0
        && Double.compare(lift, r.lift) == 0 && Double.compare(evaluation, r.evaluation) == 0;
  }

  @Override public int hashCode() {
    return 31 * (31 * head + Arrays.hashCode(body)) + support;
  }

  @Override public String toString() {
    return head + " <- " + Arrays.toString(body) + " (" + support + ", " + confidence + ")";
  }
}

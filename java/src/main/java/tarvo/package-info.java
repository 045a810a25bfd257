/**
 * Frequent item set mining and association rule induction in native code.
 *
 * <h2>Typed calls</h2>
 * A {@link tarvo.Miner} configures one mining call on {@link
 * tarvo.Transactions} and returns {@link tarvo.ItemSet} or {@link
 * tarvo.Rule} records:
 *
 * <pre>{@code
 * Transactions data = Transactions.ofNames(List.of(
 *     List.of("bread", "milk"), List.of("bread", "beer", "milk"), List.of("beer")));
 * for (ItemSet s : Miner.of(Algorithm.FPGROWTH).target(Target.CLOSED)
 *                       .supportAbsolute(2).itemSets(data))
 *   System.out.println(s.names() + " " + s.support());
 *
 * List<Rule> rules = Miner.of(Algorithm.ARULES).supportPercent(20).confidence(60)
 *     .measure(Measure.LIFT, 10).rules(data);
 * }</pre>
 *
 * Settings are checked in Java and rejected with an {@link
 * java.lang.IllegalArgumentException} that names them.
 *
 * <h2>Large outputs</h2>
 * {@link tarvo.Miner#forEach}, {@link tarvo.Miner#forEachChunk} and {@link
 * tarvo.Miner#forEachPrefixChunk} hand the item sets to a consumer in chunks
 * while the mining runs, so that outputs far larger than the heap can be
 * consumed; a consumer that throws stops the mining. {@link
 * tarvo.Miner#stream} gives them as a {@link java.util.stream.Stream} fed by
 * a mining thread of its own:
 * <pre>{@code
 * try (Stream<ItemSet> s = Miner.of(Algorithm.FPGROWTH).supportPercent(1).stream(data)) {
 *   long pairs = s.filter(x -> x.items().length == 2).count();
 * }
 * }</pre>
 * Collected results ({@link tarvo.Miner#itemSets}, {@link tarvo.Miner#rules})
 * are lists over the native entry's result arrays and cost what the entry
 * costs. {@link tarvo.Miner#toFile} lets the library write the sets or rules
 * to a text file itself.
 *
 * <h2>Stopping a call</h2>
 * A {@link tarvo.CancelHandle} stops one call; interrupting the thread that
 * runs a call stops that call; {@code velune.JNIVelune.abort} stops all.
 *
 * <h2>The native entries</h2>
 * {@link tarvo.JNITARVO} holds the native entries the typed calls map onto,
 * with positional parameters and {@code Object[]} results.
 */
package tarvo;

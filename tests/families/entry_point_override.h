#pragma once
// A family's bound entry points with one of them replaced by a test's own
// function, as a table that outlives every page and window given it.

namespace families::test {

template <auto Member, auto Replacement, class Table>
const Table& WithEntry(const Table& bound) {
    static const Table table = [&] {
        Table replaced = bound;
        replaced.*Member = Replacement;
        return replaced;
    }();
    return table;
}

}  // namespace families::test

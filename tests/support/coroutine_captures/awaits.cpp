// Cases for scripts/check-coroutine-captures: each line marked "found" must be named.
// co_await waitUntil(1, [window] { return true; });   (a comment: not code)
QCoro::Task<> cases(QPointer<QWidget> window, QString id, QList<int> rows, int i)
{
    co_await waitUntil(1, [window] { return window != nullptr; });             // found
    co_await waitUntil(1, [&app, id = memo.id] { return app.plays(id); });     // found
    co_await waitUntil(1, [=] { return rows.size() > 2; });                     // found
    if (co_await waitUntil(1, [&rows, i]() mutable { return rows[i] > 0; }))   // found
        co_return;
    co_await visit(QStringLiteral("open"),
                   [id](AppModel &m) { m.open(id); });                          // found
    co_await waitUntil(1, [&window] { return window != nullptr; });
    co_await waitUntil(1, [this] { return ready(); });
    co_await waitUntil(1, [] { return true; });
    const auto named = [window] { return window != nullptr; };
    co_await waitUntil(1, named);
    co_await pause(rows[i]);
    const QString text = "co_await waitUntil(1, [id] { return true; });";
    co_return;
}

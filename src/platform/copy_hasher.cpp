#include "platform/copy_hasher.h"

#include <system_error>

namespace zelto {

CopyHasher::CopyHasher(std::size_t bufferSize, bool hashWhole) : m_bufferSize(bufferSize) {
    for (auto& buffer : m_buffers) {
        buffer = MakeCopyBuffer(bufferSize);
    }
    const int count = hashWhole ? 2 : 1;
    for (int k = 0; k < count; ++k) {
        m_workers.push_back(std::make_unique<Worker>());
    }
    for (int k = 0; k < count; ++k) {
        Worker& worker = *m_workers[k];
        try {
            worker.thread = std::thread([this, &worker, k] { Work(worker, k == 0); });
        } catch (const std::system_error&) {
            // No thread to be had (ulimit -u, no memory for its stack): this hash is taken on
            // the copy's own thread instead, in Add() and EndPart().
        }
    }
}

CopyHasher::~CopyHasher() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    for (auto& worker : m_workers) {
        if (worker->thread.joinable()) {
            worker->thread.join();
        }
    }
}

void CopyHasher::Work(Worker& worker, bool parts) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stop || !worker.tasks.empty(); });
        if (m_stop) {
            return;
        }
        RunTask(worker, parts, lock);
    }
}

void CopyHasher::RunTask(Worker& worker, bool parts, std::unique_lock<std::mutex>& lock) {
    Task task = worker.tasks.front();
    worker.tasks.pop_front();
    if (task.slot < 0) {
        if (parts) {
            m_partDigests.push_back(worker.hash.Final());
            m_changed.notify_all();
        }
        return;
    }
    worker.busy = true;
    lock.unlock();
    worker.hash.Update(m_buffers[task.slot].get(), m_sizes[task.slot]);
    lock.lock();
    worker.busy = false;
    --m_pending[task.slot];
    m_changed.notify_all();
}

void CopyHasher::RunThreadlessTasks() {
    std::unique_lock lock(m_mutex);
    for (std::size_t k = 0; k < m_workers.size(); ++k) {
        Worker& worker = *m_workers[k];
        while (!worker.thread.joinable() && !worker.tasks.empty()) {
            RunTask(worker, k == 0, lock);
        }
    }
}

char* CopyHasher::Buffer() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_pending[m_next] == 0; });
    return m_buffers[m_next].get();
}

void CopyHasher::Add(std::size_t count) {
    if (count == 0) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_sizes[m_next] = count;
        m_pending[m_next] = static_cast<int>(m_workers.size());
        for (auto& worker : m_workers) {
            worker->tasks.push_back({m_next});
        }
        m_next = (m_next + 1) % kBuffers;
    }
    m_changed.notify_all();
    RunThreadlessTasks();
}

void CopyHasher::EndPart() {
    {
        std::lock_guard lock(m_mutex);
        m_workers.front()->tasks.push_back({-1});
    }
    m_changed.notify_all();
    RunThreadlessTasks();
}

std::optional<Sha256Digest> CopyHasher::TakePart() {
    std::lock_guard lock(m_mutex);
    if (m_partDigests.empty()) {
        return std::nullopt;
    }
    Sha256Digest digest = m_partDigests.front();
    m_partDigests.pop_front();
    return digest;
}

std::optional<Sha256Digest> CopyHasher::WaitPart() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_partDigests.empty() || Idle(*m_workers.front()); });
    if (m_partDigests.empty()) {
        return std::nullopt;
    }
    Sha256Digest digest = m_partDigests.front();
    m_partDigests.pop_front();
    return digest;
}

Sha256Digest CopyHasher::Finish() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] {
        for (const auto& worker : m_workers) {
            if (!Idle(*worker)) {
                return false;
            }
        }
        return true;
    });
    if (m_workers.size() < 2) {
        return {};
    }
    // The whole's thread is idle and waits for a task under the lock, so its hash is ours now.
    return m_workers[1]->hash.Final();
}

}  // namespace zelto
